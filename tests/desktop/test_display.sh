# Sourced by the desktop tests that run the real app: their tool check and a virtual display.

# need_tools TEST TOOL...: the tools are in the package list, so a missing one fails the test.
need_tools() {
  local test="$1" tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$test: $tool is missing (scripts/ensure-packages.sh installs it)"; exit 1; }
  done
}

# start_display WIDTHxHEIGHT: an Xvfb of that size in $work. It picks a free display itself and
# names it once it takes connections, so that test runs side by side never share one. Sets
# display (":N") and x_pid, and returns once the display answers.
start_display() {
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  x_pid=$!
  for _ in $(seq 300); do [[ -s "$work/display" ]] && break; sleep 0.1; done
  [[ -s "$work/display" ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  display=":$(head -1 "$work/display")"
  for _ in $(seq 50); do DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

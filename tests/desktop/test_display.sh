# shellcheck shell=bash
# Sourced by the desktop tests that run the real app (and scripts/idle_cpu.sh): their tool check,
# a virtual display and a click in layout units.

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
# shellcheck disable=SC2034,SC2154  # work comes from the caller; display and x_pid go back to it
start_display() {
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  x_pid=$!
  for _ in $(seq 300); do [[ -s "$work/display" ]] && break; sleep 0.1; done
  [[ -s "$work/display" ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  display=":$(head -1 "$work/display")"
  for _ in $(seq 50); do DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# layout_point WINDOW X Y: the window position of layout units (X, Y) in WINDOW, wherever its
# letterbox places the 640 x 1000 layout, as "x y".
layout_point() {
  local window="$1" ww wh
  read -r ww wh < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH/{w=$2}/HEIGHT/{h=$2}END{print w, h}')
  awk -v w="$ww" -v h="$wh" -v lx="$2" -v ly="$3" 'BEGIN{
    s = w / 640; if (h / 1000 < s) s = h / 1000
    bw = int(640 * s + 0.5); bh = int(1000 * s + 0.5)
    printf "%d %d\n", int((w - bw) / 2) + lx * s, int((h - bh) / 2) + ly * s }'
}

# layout_click WINDOW X Y: a click at layout units (X, Y) in WINDOW.
layout_click() {
  local window="$1" x y
  read -r x y < <(layout_point "$window" "$2" "$3")
  xdotool mousemove --window "$window" "$x" "$y" click 1
}

# layout_drag WINDOW X0 Y0 X1 Y1: the button pressed at layout units (X0, Y0), the pointer moved
# to (X1, Y1) in a few steps, and released there.
layout_drag() {
  local window="$1" x0 y0 x1 y1 i
  read -r x0 y0 < <(layout_point "$window" "$2" "$3")
  read -r x1 y1 < <(layout_point "$window" "$4" "$5")
  xdotool mousemove --window "$window" "$x0" "$y0" mousedown 1
  for i in 1 2 3 4; do
    sleep 0.05
    xdotool mousemove --window "$window" $((x0 + (x1 - x0) * i / 4)) $((y0 + (y1 - y0) * i / 4))
  done
  sleep 0.05
  xdotool mouseup 1
}

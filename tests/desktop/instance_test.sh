#!/usr/bin/env bash
# The real app and its data folder, in a virtual display: a second launch on the same folder says
# so in one line and leaves the first running; a launch on another folder runs beside it; an
# instance.lock that is no regular file is refused in one line; without a data folder the app
# runs, says so once and saves nowhere. Usage: instance_test.sh DRAVELLE
set -euo pipefail
app="$(realpath "$1")"
source "$(dirname "${BASH_SOURCE[0]}")/test_display.sh"
need_tools "instance test" Xvfb xdotool xdpyinfo timeout
work="$(mktemp -d)"
pids=()
declare -A pid_of=()
# shellcheck disable=SC2317  # runs from the EXIT trap
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [[ -n "${x_pid:-}" ]]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
start_display 640x1100
export DISPLAY="$display"
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
failed=0
fail() { echo "FAIL $*"; failed=1; }

# start NAME DATA_HOME: starts the app in its own working folder and waits for its first frame.
start() {
  mkdir -p "$work/$1.cwd"
  (cd "$work/$1.cwd" && exec env XDG_DATA_HOME="$2" "$app") >"$work/$1.log" 2>&1 &
  pids+=($!)
  pid_of[$1]=$!
  for _ in $(seq 100); do grep -q 'first frame' "$work/$1.log" && return 0; sleep 0.1; done
  fail "$1 showed no frame:"; cat "$work/$1.log"
  return 1
}

# click X Y: a click at layout units (X, Y) in the one window.
click() { layout_click "$(xdotool search --name '^Dravelle$' | head -1)" "$1" "$2"; }

start first "$work/data"
rc=0
timeout 20 env XDG_DATA_HOME="$work/data" "$app" >"$work/second.out" 2>"$work/second.err" || rc=$?
if ((rc != 0)) || [[ "$(wc -l <"$work/second.err")" != 1 ]] || ! grep -q "already running" "$work/second.err" ||
  [[ -s "$work/second.out" ]]; then
  fail "second launch on the same folder: exit $rc:"; cat "$work/second.out" "$work/second.err"
else
  echo "ok   second launch: $(cat "$work/second.err")"
fi
kill -0 "${pid_of[first]}" 2>/dev/null || fail "the first app did not survive the second launch"

start other "$work/other-data" && echo "ok   another folder runs beside it"

# An instance.lock that is not a regular file guards nothing: refused in one line, no window.
mkdir -p "$work/odd/Dravelle/Dravelle/instance.lock"
rc=0
timeout 20 env XDG_DATA_HOME="$work/odd" "$app" >"$work/odd.out" 2>"$work/odd.err" || rc=$?
if ((rc != 1)) || [[ "$(wc -l <"$work/odd.err")" != 1 ]] || ! grep -q "not a regular file" "$work/odd.err"; then
  fail "instance.lock as a directory: exit $rc:"
  cat "$work/odd.out" "$work/odd.err"
else
  echo "ok   instance.lock as a directory: $(cat "$work/odd.err")"
fi
kill -TERM "${pid_of[other]}" "${pid_of[first]}"
wait "${pid_of[other]}" || fail "the app on the other folder did not quit cleanly"
wait "${pid_of[first]}" || fail "the first app did not quit cleanly"

# No data folder: its parent is a file, so it cannot be made.
touch "$work/file"
start nowhere "$work/file/data"
sleep 1.5                 # the start screen takes taps after half a second of frames; slow builds need more
click 588 56              # closes the house interstitial if it is up
sleep 0.6
click 320 780             # Settings
sleep 0.6
click 500 430             # Hard: a save
sleep 0.6
kill -TERM "${pid_of[nowhere]}"
wait "${pid_of[nowhere]}" || fail "the app without a data folder did not quit cleanly"
saved="$(find "$work/nowhere.cwd" -name 'savedata.ini*' | head -5)"
[[ -z "$saved" ]] || fail "saved without a data folder: $saved"
[[ "$(grep -c 'no data folder' "$work/nowhere.log")" == 1 ]] || { fail "no data folder not said once:"; cat "$work/nowhere.log"; }
((failed == 0)) && echo "ok   no data folder:" && cat "$work/nowhere.log"
exit "$failed"

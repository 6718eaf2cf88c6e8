#!/usr/bin/env bash
# The real app keeps a rest's time while it cannot run or show. Stopped (SIGSTOP) through a rest of
# a minute and resumed, the next set is up at once; with its window gone from the screen through
# the next rest, the end of the rest is told by a notification, and the set after it is up when the
# window comes back. Each set screen is known by its Done, which saves that set's reps (a rest's
# Continue, in the same place, saves nothing). Usage: rest_test.sh DRAVELLE_BINARY
set -euo pipefail
app="$1"
source "$(dirname "${BASH_SOURCE[0]}")/test_display.sh"
need_tools "rest test" Xvfb xdotool xdpyinfo
work="$(mktemp -d)"
cleanup() {
  if [[ -n "${app_pid:-}" ]]; then kill -CONT "$app_pid" 2>/dev/null || true; kill "$app_pid" 2>/dev/null || true; fi
  if [[ -n "${x_pid:-}" ]]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
start_display 640x1000
export DISPLAY="$display"
# Stage 1 of level 1: sets of 4, 3 and 3, rests of 60 seconds.
mkdir -p "$work/data/Dravelle/Dravelle"
printf '[save1]\r\nProgress=111\r\nFirsttime=0\r\nTotal=40\r\nDay=3\r\n' >"$work/data/Dravelle/Dravelle/savedata.ini"
save="$work/data/Dravelle/Dravelle/savedata.ini"
app_asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy ASAN_OPTIONS="$app_asan" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
window=""
for _ in $(seq 100); do
  window="$(xdotool search --name '^Dravelle$' 2>/dev/null | head -1 || true)"
  [[ -n "$window" ]] && grep -q 'first frame' "$work/app.log" && break
  sleep 0.1
done
[[ -n "$window" ]] || { echo "no window"; cat "$work/app.log"; exit 1; }
click() { layout_click "$window" "$1" "$2"; sleep 0.8; }
total() { grep -o '^Total=[0-9]*' "$save" | cut -d= -f2; }
expect_total() {
  [[ "$(total)" == "$1" ]] || { echo "$2: Total is $(total), not $1"; cat "$work/app.log"; exit 1; }
}

sleep 1.5
click 588 56   # the house interstitial
click 320 500  # Training
click 320 750  # Start Today
click 320 850  # Done on set 1: the first rest begins
expect_total 44 "set 1"

# A stopped job, a suspended laptop: the rest ends while the process cannot run.
kill -STOP "$app_pid"
sleep 63
kill -CONT "$app_pid"
sleep 1
click 320 850  # Done on set 2, had the rest ended
expect_total 47 "stopped through the first rest, then Done"

# The window off the screen through the second rest. Under Xvfb there is no window manager to
# minimize it (xdotool windowminimize asks one), so the window is unmapped, as a minimized window
# is to the app: it is hidden and has no focus.
xdotool windowunmap --sync "$window"
sleep 62
grep -q 'notification: Rest is over: Set 3 of 3: 3 lunges' "$work/app.log" || {
  echo "no notification at the end of the rest"; cat "$work/app.log"; exit 1; }
xdotool windowmap --sync "$window"
sleep 1
click 588 56   # the banner of the notification, if it is still up, is closed by a tap on it
click 320 850  # Done on set 3
expect_total 50 "hidden through the second rest, then Done"
kill -TERM "$app_pid"
wait "$app_pid" || { echo "the app did not quit cleanly"; cat "$work/app.log"; exit 1; }
app_pid=""
echo "stopped through one rest and hidden through the other: $(grep '^Total' "$save"), told: $(grep -c 'Rest is over' "$work/app.log")"

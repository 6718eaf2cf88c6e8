#!/usr/bin/env bash
# The real app in a virtual display: presses Training and slides off it, which must open nothing,
# then clicks Settings, then Hard, at their positions in a window smaller than the layout space,
# and checks the choice reached the save file and that the window shows a picture. Had the slide
# opened Training, its fitness prompt would stand in the way of Settings. Usage: window_test.sh
# DRAVELLE_BINARY
set -euo pipefail
app="$1"
source "$(dirname "${BASH_SOURCE[0]}")/test_display.sh"
need_tools "window test" Xvfb xdotool xdpyinfo import convert
work="$(mktemp -d)"
cleanup() {
  if [[ -n "${app_pid:-}" ]]; then kill "$app_pid" 2>/dev/null || true; fi
  if [[ -n "${x_pid:-}" ]]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# A display too small for one unit a pixel, so the window is scaled.
start_display 560x860
export DISPLAY="$display"
# Under the sanitizers, the system's GL and D-Bus libraries leak at exit, outside our code.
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
read -r ww wh < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH/{w=$2}/HEIGHT/{h=$2}END{print w, h}')
click() { layout_click "$window" "$1" "$2"; }
sleep 1.5    # the start screen takes taps after half a second of frames; slow builds need more
click 588 56   # closes the house interstitial if it is up; on the start screen it hits nothing
sleep 0.6
layout_drag "$window" 320 500 320 300  # Training, slid off onto bare screen: no tap
sleep 0.6
click 320 780  # Settings
sleep 0.6
click 500 430  # Hard
sleep 0.6
import -window root "$work/shot.png"
colours="$(convert "$work/shot.png" -format %k info:)"
kill -TERM "$app_pid"
wait "$app_pid" || { echo "the app did not quit cleanly"; cat "$work/app.log"; exit 1; }
app_pid=""
save="$(find "$work/data" -name savedata.ini | head -1)"
[[ -n "$save" ]] || { echo "no save file under $work/data"; cat "$work/app.log"; exit 1; }
grep -q '^Progress=113' "$save" || { echo "Progress is not 113:"; cat "$save"; exit 1; }
((colours > 20)) || { echo "the window looks blank ($colours colours)"; exit 1; }
echo "window ${ww}x${wh}, ${colours} colours, $(grep '^Progress' "$save")"

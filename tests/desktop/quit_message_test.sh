#!/usr/bin/env bash
# The real app quitting with a save it cannot make (another process holds the folder's lock), in
# a virtual display with only the project's packages, where SDL has no message system: on window
# close's signals SIGTERM, SIGINT and SIGHUP alike the app gives the save its last try, then
# shows why it could not in its own window, over its last frame, and waits for OK or for ten
# seconds; the held save is kept in a pending file of the copy's own, which the next start, once
# the lock is free, saves. Usage: quit_message_test.sh DRAVELLE; DRAVELLE_SHOTS=DIR keeps the
# picture there.
set -euo pipefail
app="$(realpath "$1")"
source "$(dirname "${BASH_SOURCE[0]}")/test_display.sh"
need_tools "quit message test" Xvfb xdotool xdpyinfo import convert flock timeout
work="$(mktemp -d)"
pids=()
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
said="Dravelle could not save your latest training: another copy of Dravelle is holding the saved progress. It is kept, and saved at the next start."

# held NAME SIGNAL: the app on a folder whose lock another process holds, a settings choice that
# is held, then SIGNAL. Leaves the app's pid in $app_pid, its window in $window.
held() {
  local data="$work/$1/data"
  mkdir -p "$data/Dravelle/Dravelle"
  # --no-fork: the lock is the sleep's own, and goes with it.
  flock --no-fork "$data/Dravelle/Dravelle/savedata.ini.lock" sleep 60 &
  holder_pid=$!
  pids+=("$holder_pid")
  # A script's background jobs ignore SIGINT unless told otherwise.
  env --default-signal=INT XDG_DATA_HOME="$data" "$app" >"$work/$1.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  for _ in $(seq 100); do grep -qs 'first frame' "$work/$1.log" && break; sleep 0.1; done
  window="$(xdotool search --name '^Dravelle$' | head -1)"
  sleep 1.5                       # the start screen takes taps after half a second of frames
  layout_click "$window" 588 56   # closes the house interstitial if it is up
  sleep 0.6
  layout_click "$window" 320 780  # Settings
  sleep 0.6
  layout_click "$window" 500 430  # Hard: a save, held by the lock
  sleep 0.6
  kill "-$2" "$app_pid"
  sleep 2.5                       # the last try gives the lock a second
}

# The message box's card is white where the screen behind it is not.
shows_message() {
  import -window root "$work/$1.png"
  [[ "$(convert "$work/$1.png" -format '%[pixel:p{60,560}]' info:)" == "srgb(255,255,255)" ]]
}

for signal in TERM INT HUP; do
  held "$signal" "$signal"
  if ! kill -0 "$app_pid" 2>/dev/null; then
    fail "SIG$signal: the app left without its message:"; cat "$work/$signal.log"; continue
  fi
  grep -q "$said" "$work/$signal.log" || fail "SIG$signal: the message is not in the log"
  shows_message "$signal" || fail "SIG$signal: no message in the window"
  if [[ "$signal" == TERM && -n "${DRAVELLE_SHOTS:-}" ]]; then
    mkdir -p "$DRAVELLE_SHOTS" && cp "$work/$signal.png" "$DRAVELLE_SHOTS/quit_message.png"
  fi
  layout_click "$window" 320 620  # OK
  rc=0
  timeout 3 tail --pid="$app_pid" -f /dev/null || rc=$?
  if ((rc != 0)); then
    fail "SIG$signal: the app did not leave at OK"
    kill -KILL "$app_pid"
  fi
  wait "$app_pid" || fail "SIG$signal: the app did not quit cleanly"
  ((failed == 0)) && echo "ok   SIG$signal: the last try, then the message until OK"
  # The lock free again, the next start saves what was kept, and the pending file goes.
  folder="$work/$signal/data/Dravelle/Dravelle"
  [[ -n "$(find "$folder" -name 'savedata.ini.pending-*')" ]] || fail "SIG$signal: nothing kept"
  kill "$holder_pid"
  env XDG_DATA_HOME="$work/$signal/data" "$app" >"$work/$signal.again.log" 2>&1 &
  again=$!
  pids+=("$again")
  for _ in $(seq 100); do grep -qs 'first frame' "$work/$signal.again.log" && break; sleep 0.1; done
  kill -TERM "$again"
  wait "$again" || fail "SIG$signal: the next start did not quit cleanly"
  grep -q '^Progress=' "$folder/savedata.ini" 2>/dev/null || fail "SIG$signal: the kept save is not saved"
  [[ -z "$(find "$folder" -name 'savedata.ini.pending-*')" ]] || fail "SIG$signal: the pending file stays"
  ((failed == 0)) && echo "ok   SIG$signal: the next start saves what was kept"
done

# Nobody there to tap OK: the app leaves by itself after ten seconds.
held alone TERM
sleep 5
kill -0 "$app_pid" 2>/dev/null || fail "the message went before ten seconds"
rc=0
timeout 6 tail --pid="$app_pid" -f /dev/null || rc=$?
if ((rc != 0)); then
  fail "the app waited past ten seconds"
  kill -KILL "$app_pid"
fi
wait "$app_pid" || fail "the app alone did not quit cleanly"
((failed == 0)) && echo "ok   without OK the app leaves after ten seconds"
exit "$failed"

#!/usr/bin/env bash
# The reminder of a training day, from the real window to the desktop's notification service:
# a day completed by clicks in a virtual display, the window closed, and the reminder in
# reminders.ini; `dravelle --remind` past its time sends one Notify call to a
# notification service on a private session bus, a second sends none. Without a service, the next
# start after its time shows it as the banner once, with one log line. In the open window a
# reminder coming due shows as the banner, and as a system notification too when another window
# is in front, and --remind leaves it to the window. Where the session has a
# systemd user manager, the reminder is handed to it as a timer; here it says whether there is one.
# Usage: reminder_test.sh DRAVELLE DRAVELLE_ROUTE MESSAGES_SOURCE RECORDER
set -euo pipefail
app="$(realpath "$1")"
route="$(realpath "$2")"
messages="$(realpath "$3")"
recorder="$(realpath "$4")"
source "$(dirname "${BASH_SOURCE[0]}")/test_display.sh"
need_tools "reminder test" Xvfb xdotool xdpyinfo xev dbus-daemon /usr/bin/python3 import
# later DATA_HOME DAYS: the time passes by DAYS days (back for a negative count) for the reminders
# on DATA_HOME: their times in its file move the other way. (libfaketime, which would move the
# app's clock instead, hangs the sanitizer builds at their start; the clock itself moving back and
# forth is the unit tests'.)
later() {
  /usr/bin/python3 - "$1/Dravelle/Dravelle/reminders.ini" "$2" <<'PY'
import re, sys
path, days = sys.argv[1], float(sys.argv[2])
with open(path, encoding="utf-8") as f:
    text = f.read()
text = re.sub(r"^At=(.*)$", lambda m: "At=" + repr(float(m.group(1)) - days), text, flags=re.M)
with open(path, "w", encoding="utf-8") as f:
    f.write(text)
PY
}
work="$(mktemp -d)"
pids=()
# shellcheck disable=SC2317  # runs from the EXIT trap
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [[ -n "${x_pid:-}" ]]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }
ok() { echo "ok   $*"; }
if [[ -S "${XDG_RUNTIME_DIR:-/nonexistent}/systemd/private" ]]; then
  echo "note this session has a systemd user manager; the test keeps the app away from it, and the" \
    "timer's command line is checked by the unit tests (ReminderTimersTest) against systemd-analyze"
else
  echo "note no systemd user manager here: the reminders take the way without one; the timer's" \
    "command line is checked by the unit tests (ReminderTimersTest) against systemd-analyze"
fi
# The app never reaches this machine's own session bus or user manager.
unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
# Under the sanitizers the system's D-Bus and GL libraries leak at exit, outside our code.
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A private session bus with the notification service on it.
dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >"$work/bus.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ -s "$work/bus" ]] && break; sleep 0.1; done
bus="$(head -1 "$work/bus")"
[[ -n "$bus" ]] || { echo "dbus-daemon did not start"; cat "$work/bus.log"; exit 1; }
: >"$work/calls"
DBUS_SESSION_BUS_ADDRESS="$bus" /usr/bin/python3 "$recorder" "$work/calls" >"$work/recorder.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q ready "$work/recorder.log" && break; sleep 0.1; done
grep -q ready "$work/recorder.log" || { echo "the recorder did not start"; cat "$work/recorder.log"; exit 1; }

start_display 640x1100
export DISPLAY="$display"

# start NAME DATA_HOME: the app on DATA_HOME; waits for its first frame and sets app_pid.
start() {
  local name="$1" home="$2"
  XDG_DATA_HOME="$home" "$app" >"$work/$name.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  for _ in $(seq 150); do grep -q 'first frame' "$work/$name.log" && return 0; sleep 0.1; done
  fail "$name showed no frame:"; cat "$work/$name.log"
  exit 1
}
# stop NAME: closes the window as the user does and waits for the app to end.
stop() {
  kill -TERM "$app_pid"
  wait "$app_pid" || fail "$1 did not quit cleanly: $(cat "$work/$1.log")"
}
click() { layout_click "$(xdotool search --name '^Dravelle$' | head -1)" "$1" "$2"; }

# A training day, clicked through in the window: the route to the day completion screen.
data="$work/data"
folder="$data/Dravelle/Dravelle"
mkdir -p "$folder"
"$route" feedback "$folder" >"$work/route.txt"
start day "$data"
sleep 1.5
click 588 56  # closes the house interstitial if it is up; on the start screen it hits nothing
sleep 0.7
while read -r command x y; do
  [[ "$command" == tap ]] || continue
  click "$x" "$y"
  sleep 0.8
done <"$work/route.txt"
for _ in $(seq 50); do [[ -s "$folder/reminders.ini" ]] && break; sleep 0.1; done
stop day
file="$folder/reminders.ini"
if [[ ! -s "$file" ]]; then
  fail "no reminders file after a completed day:"; ls -la "$folder"; cat "$work/day.log"
  exit 1
fi
message="$(sed -n 's/^Message=//p' "$file")"
if [[ "$(grep -c '^\[' "$file")" == 1 ]] && grep -qx 'Title=Time to Workout!' "$file" &&
  grep -qx 'Data=daily_reward' "$file" && grep -qx 'Shown=0' "$file" &&
  grep -qF "\"$message\"" "$messages"; then
  ok "the completed day's reminder is kept: $message"
else
  fail "the reminders file:"; cat "$file"
fi
listed="$(env -u DISPLAY XDG_DATA_HOME="$data" "$app" --reminders)"
if [[ "$listed" == *"  $message" && "$(wc -l <<<"$listed")" == 1 ]]; then
  ok "--reminders: $listed"
else
  fail "--reminders: $listed"
fi

# Without a notification service, the next start after its time shows it as the banner, once.
cp -r "$data" "$work/no-service"
rc=0
later "$work/no-service" 3
env -u DISPLAY XDG_DATA_HOME="$work/no-service" "$app" --remind >"$work/remind0.out" 2>&1 || rc=$?
if ((rc == 0)) && grep -q "no notification service" "$work/remind0.out" && grep -qx 'Shown=0' "$work/no-service/Dravelle/Dravelle/reminders.ini"; then
  ok "--remind without a service leaves it for the next start: $(cat "$work/remind0.out")"
else
  fail "--remind without a service: exit $rc: $(cat "$work/remind0.out")"
fi
start next "$work/no-service"
sleep 1
click 588 56  # the house interstitial, which would hide the banner
sleep 0.5
import -window root "$work/banner.png"
[[ -z "${DRAVELLE_SHOTS:-}" ]] || cp "$work/banner.png" "$DRAVELLE_SHOTS/reminder_banner.png"
stop next
came="$(grep -c 'came due while the window was closed' "$work/next.log" || true)"
shown="$(grep -cF "notification: Time to Workout!: $message" "$work/next.log" || true)"
if [[ "$came" == 1 && "$shown" == 1 ]]; then
  ok "the next start shows it once: $(grep 'came due' "$work/next.log")"
else
  fail "the next start: $came 'came due' lines, shown $shown times:"; cat "$work/next.log"
fi
later "$work/no-service" 1
start again "$work/no-service"
sleep 1
# While the window is open, it shows what comes due, and --remind leaves that to it.
open_window="$(env -u DISPLAY XDG_DATA_HOME="$work/no-service" "$app" --remind)"
if [[ "$open_window" == "dravelle: the open window shows the reminders that are due" ]]; then
  ok "--remind beside the open window: $open_window"
else
  fail "--remind beside the open window: $open_window"
fi
stop again
if grep -q 'came due\|notification:' "$work/again.log"; then
  fail "shown again at the start after:"; cat "$work/again.log"
else
  ok "not shown again at the start after"
fi

# With the service, --remind past its time sends one Notify call, and a second sends none.
remind() { env -u DISPLAY DBUS_SESSION_BUS_ADDRESS="$bus" XDG_DATA_HOME="$data" "$app" --remind; }
later "$data" 1
early="$(remind)"
if [[ "$early" == "dravelle: no reminder is due" && ! -s "$work/calls" ]]; then
  ok "a day early: $early"
else
  fail "a day early: $early, calls: $(cat "$work/calls")"
fi
later "$data" 2
first="$(remind)"
calls="$(wc -l <"$work/calls")"
expected="$(/usr/bin/python3 -c 'import json, sys; print(json.dumps({"app": "Dravelle", "title": "Time to Workout!", "body": sys.argv[1]}, ensure_ascii=False))' "$message")"
got="$(/usr/bin/python3 -c 'import json, sys; c = json.loads(open(sys.argv[1]).readline()); print(json.dumps({k: c[k] for k in ("app", "title", "body")}, ensure_ascii=False)); print(c["icon"])' "$work/calls")"
if [[ "$calls" == 1 && "$(head -1 <<<"$got")" == "$expected" && "$(tail -1 <<<"$got")" == file://*app_icon.svg ]]; then
  ok "--remind past its time: one Notify call: $(head -1 "$work/calls") ($first)"
else
  fail "--remind past its time: $calls calls: $(cat "$work/calls") ($first)"
fi
second="$(remind)"
if [[ "$(wc -l <"$work/calls")" == 1 && "$second" == "dravelle: no reminder is due" ]]; then
  ok "a second --remind sends none: $second"
else
  fail "a second --remind: $second, $(cat "$work/calls")"
fi
later "$data" -5
back="$(remind)"
if [[ "$(wc -l <"$work/calls")" == 1 ]]; then
  ok "the clock set back: none again ($back)"
else
  fail "the clock set back: $(cat "$work/calls")"
fi
listed="$(env -u DISPLAY XDG_DATA_HOME="$data" "$app" --reminders)"
if [[ "$listed" == *"(shown)" ]]; then
  ok "listed as shown: $listed"
else
  fail "listed: $listed"
fi
# While the window is open: a reminder coming due shows as the banner, and as a system
# notification too when another window is in front (xev's, here), each once.
for case in front behind; do
  home="$work/open-$case"
  mkdir -p "$home/Dravelle/Dravelle"
  # Due once the window is up and, in the second case, behind: eight seconds from now.
  due=$(($(date +%s) + 8))
  /usr/bin/python3 - "$home/Dravelle/Dravelle/reminders.ini" <<'PY'
import datetime, sys
# Eight seconds from now, in local days since 1899-12-30.
at = (datetime.datetime.now() - datetime.datetime(1899, 12, 30)).total_seconds() / 86400 + 8 / 86400
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write(f"[1]\nAt={at!r}\nTitle=Time to Workout!\nMessage=Keep going.\nData=daily_reward\nShown=0\n")
PY
  : >"$work/calls"
  DBUS_SESSION_BUS_ADDRESS="$bus" start "open-$case" "$home"
  if [[ "$case" == behind ]]; then
    xev -geometry 100x100+0+0 >/dev/null 2>&1 &
    xev_pid=$!
    pids+=("$xev_pid")
    other=""
    for _ in $(seq 50); do other="$(xdotool search --name '^Event Tester$' | head -1 || true)"; [[ -n "$other" ]] && break; sleep 0.1; done
    xdotool windowfocus --sync "$other"
  fi
  (($(date +%s) < due)) || fail "the open window, $case: the window came up after the reminder's time"
  while (($(date +%s) < due + 2)); do sleep 0.2; done
  stop "open-$case"
  [[ "$case" == behind ]] && kill "$xev_pid"
  banners="$(grep -c 'notification: Time to Workout!: Keep going.' "$work/open-$case.log" || true)"
  calls="$(wc -l <"$work/calls")"
  want=0
  [[ "$case" == behind ]] && want=1
  if [[ "$banners" == 1 && "$calls" == "$want" ]]; then
    ok "the open window, $case: the banner once, $calls system notifications"
  else
    fail "the open window, $case: $banners banners, $calls system notifications:"
    cat "$work/open-$case.log" "$work/calls"
  fi
done
exit "$failed"

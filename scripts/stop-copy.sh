#!/usr/bin/env bash
# Two driver processes training on one data folder, one of them stopped (kill -STOP) for a while
# at a random moment of its days and then resumed (kill -CONT), as a phone or a desktop stops an
# app it has sent to the background. Each copy stays open after its days, as an app left open
# does, until the stopped one has been resumed for two seconds, then quits.
#   scripts/stop-copy.sh [DAYS_EACH] [STOP_SECONDS] [ROUNDS] [DRIVER]
# Prints, for each round, the days each copy trained and those on disk, whether Total is the sum
# of the daily totals, and the UI stall: the longest wall time between two training days' end
# screens of each copy (a day is about 460 frames).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
days="${1:-200}"
stop_seconds="${2:-10}"
rounds="${3:-3}"
sim="${4:-$root/build/ci/tools/sim/dravelle-sim}"
[[ -x "$sim" ]] || { echo "stop-copy.sh: no driver at $sim (build it first)" >&2; exit 1; }

work="$(mktemp -d)"
stopped=""
cleanup() {
  [[ -n "$stopped" ]] && kill -CONT "$stopped" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# script CLOCK: DAYS training days from that date-time, with a state on each end-of-day screen.
script() {
  local day='frames 46
tap 320 500
frames 46
tap 320 750'
  for _ in 1 2 3 4 5; do day+=$'\nframes 46\ntap 320 850'; done
  day+=$'\nframes 46\ntap 320 750\nframes 1\nstate\nframes 46\ntap 320 850\nframes 46\ntap 320 850'
  echo "clock $1"
  for ((i = 0; i < days; i++)); do printf '%s\n' "$day"; done
}
# feed SCRIPT: the script, then idle frames until the stopped copy has been resumed for 2 s: the
# copy stays open as an app left open does, and then quits.
feed() {
  cat "$1"
  until [[ -e "$work/resumed" ]]; do
    echo 'frames 3000'
    sleep 0.1
  done
  sleep 2
}
script '2026-01-01 09:00:00' >"$work/a.sim"
script '2027-06-15 09:00:00' >"$work/b.sim"

# Reads a driver's state lines; prints how many, the longest gap between two, and how many end
# screens said the feedback was stored.
stamp() {
  python3 -c '
import sys, time
last = None; longest = 0.0; count = 0; stored = 0
for line in sys.stdin.buffer:
    now = time.monotonic()
    if last is not None: longest = max(longest, now - last)
    last = now; count += 1
    stored += b"has been stored" in line
print(f"{count} {longest * 1000:.0f} {stored}")'
}

for ((round = 1; round <= rounds; round++)); do
  rm -rf "$work/data" "$work/resumed"
  mkdir "$work/data"
  printf '[save1]\nFirsttime=0\n' >"$work/data/savedata.ini"
  started="$EPOCHREALTIME"
  feed "$work/a.sim" | "$sim" --data "$work/data" --seed 1 > >(stamp >"$work/a.gaps") &
  first=$!
  feed "$work/b.sim" | "$sim" --data "$work/data" --seed 2 > >(stamp >"$work/b.gaps") &
  second=$!
  # A random moment within the second copy's days (they take well under a second unstopped).
  sleep "0.$(printf '%03d' $((RANDOM % 600 + 20)))"
  kill -STOP "$second"
  stopped="$second"
  sleep "$stop_seconds"
  kill -CONT "$second"
  stopped=""
  touch "$work/resumed"
  wait "$first"
  wait "$second"
  sleep 0.2 # the stampers finish after their driver
  elapsed="$(echo "$EPOCHREALTIME - $started" | bc)"

  file="$work/data/savedata.ini"
  day_key="$(sed -n 's/^Day=//p' "$file")"
  total="$(sed -n 's/^Total=//p' "$file")"
  sum="$(awk '/^\[/{s=$0} s=="[Dailytotal]" && /=/{split($0,kv,"="); n+=kv[2]} END{print n+0}' "$file")"
  kept_a="$(grep -c '=1/1/2026$' "$file" || true)"
  kept_b="$(grep -c '=15/6/2027$' "$file" || true)"
  read -r states_a gap_a stored_a <"$work/a.gaps"
  read -r states_b gap_b stored_b <"$work/b.gaps"
  echo "round $round: 2 copies x $days days, the second stopped for ${stop_seconds} s; ${elapsed%.*} s"
  echo "  days on disk: $kept_a of $days (running copy), $kept_b of $days (stopped copy); Day=$day_key"
  echo "  Total=$total, sum of the daily totals $sum: $([[ "$total" == "$sum" ]] && echo equal || echo DIFFERENT)"
  echo "  longest wall time between two days: running copy $gap_a ms, stopped copy $gap_b ms"
  echo "  end screens that said stored: $stored_a of $states_a, $stored_b of $states_b"
done

#!/usr/bin/env bash
# Two driver processes training on one data folder at once, as when the app is opened twice,
# while a watcher looks at the installed save file as often as it can.
#   scripts/two-copies.sh [DAYS_EACH] [DRIVER]
# Prints the days expected, the days on disk, how often the watcher found the file empty or
# missing, and the UI stall: the longest wall time between two training days of each copy.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
days="${1:-200}"
sim="${2:-$root/build/ci/tools/sim/dravelle-sim}"
[[ -x "$sim" ]] || { echo "two-copies.sh: no driver at $sim (build it first)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
# The fitness test already answered, so that neither copy waits for a prompt.
printf '[save1]\nFirsttime=0\n' >"$work/data/savedata.ini"

day='frames 16
tap 320 500
frames 16
tap 320 750'
for _ in 1 2 3 4 5; do day+=$'\nframes 16\ntap 320 850'; done
day+=$'\nframes 16\ntap 320 750\nframes 1\nstate\nframes 16\ntap 320 850\nframes 16\ntap 320 850'
for ((i = 0; i < days; i++)); do printf '%s\n' "$day"; done >"$work/days.sim"

# Reads a driver's state lines, one a day; prints the longest wall time between two, in ms.
longest_gap() {
  python3 -c '
import sys, time
last = None; longest = 0.0
for line in sys.stdin.buffer:
    now = time.monotonic()
    if last is not None: longest = max(longest, now - last)
    last = now
print(f"{longest * 1000:.0f}")'
}

"$sim" --data "$work/data" --seed 1 "$work/days.sim" > >(longest_gap >"$work/first.gap") &
first=$!
"$sim" --data "$work/data" --seed 2 "$work/days.sim" > >(longest_gap >"$work/second.gap") &
second=$!

looks=0
empty=0
while kill -0 "$first" 2>/dev/null || kill -0 "$second" 2>/dev/null; do
  looks=$((looks + 1))
  [[ -s "$work/data/savedata.ini" ]] || empty=$((empty + 1))
done
wait "$first"
wait "$second"
sleep 0.2 # the readers finish after their driver

file="$work/data/savedata.ini"
day_key="$(sed -n 's/^Day=//p' "$file")"
dates="$(awk '/^\[/{s=$0} s=="[Date]" && /=/{n++} END{print n+0}' "$file")"
echo "rounds: 2 drivers x $days days"
echo "days expected: $((2 * days))"
echo "Day on disk: ${day_key:-none}; history dates on disk: $dates"
echo "watcher: $looks looks, $empty found the file empty or missing"
echo "longest wall time between two days: $(cat "$work/first.gap") ms and $(cat "$work/second.gap") ms"

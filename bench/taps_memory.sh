#!/usr/bin/env bash
# The driver's memory after many taps without a `state` between them.
#   bench/taps_memory.sh [TAPS]          (default: 1000000)
# Prints the maximum resident set size that /usr/bin/time -v reports, and the last state's
# event count and "events_dropped".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sim="${DRAVELLE_SIM:-$root/build/ci/tools/sim/dravelle-sim}"
taps="${1:-1000000}"
[[ -x "$sim" ]] || { echo "taps_memory.sh: no driver at $sim (build it first)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "taps_memory.sh: needs /usr/bin/time (Debian package time)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
awk -v n="$taps" 'BEGIN { print "frames 1"; for (i = 0; i < n; i++) print "tap 10 10\nframes 1"; print "state" }' \
  >"$work/taps.sim"
/usr/bin/time -v "$sim" --data "$work/data" --seed 1 "$work/taps.sim" >"$work/out" 2>"$work/time"
rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
events=$(grep -o '"sound"' "$work/out" | wc -l)
dropped=$(grep -o '"events_dropped":[0-9]*' "$work/out" | cut -d: -f2 || true)
echo "taps: $taps; maximum resident set: $((rss / 1024)) MB ($rss kB)"
echo "last state: $events events kept, events_dropped ${dropped:-0}"

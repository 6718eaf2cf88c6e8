#!/usr/bin/env bash
# What one driver `state` costs at a short and at a long history.
#   bench/state_cost.sh [DAYS...]        (default: 10 40000)
# For each count it writes a save file with that many training days, has the driver print
# `state` STATES times in a row (default 20) and reports the seconds per state and the line's size.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sim="${DRAVELLE_SIM:-$root/build/ci/tools/sim/dravelle-sim}"
states="${STATES:-20}"
[[ -x "$sim" ]] || { echo "state_cost.sh: no driver at $sim (build it first)" >&2; exit 1; }
(($#)) || set -- 10 40000

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
{ echo 'frames 1'; for ((i = 0; i < states; i++)); do echo state; done; } >"$work/states.sim"
echo 'frames 1' >"$work/none.sim"

for days in "$@"; do
  rm -rf "$work/data"
  mkdir "$work/data"
  awk -v days="$days" 'BEGIN {
    printf "[save1]\nProgress=213\nTotal=%d\nDay=%d\nFirsttime=0\nNextworkout=46024.375\n", days * 30, days
    printf "\n[Date]\n"
    for (i = 0; i < days; i++) printf "%d=%d/%d/%d\n", i, i % 28 + 1, i % 12 + 1, 2000 + int(i / 336)
    printf "\n[Dailytotal]\n"
    for (i = 0; i < days; i++) printf "%d=%d\n", i, 20 + i % 40
  }' >"$work/data/savedata.ini"
  start=$(date +%s.%N)
  "$sim" --data "$work/data" --seed 1 "$work/none.sim" >/dev/null
  base=$(date +%s.%N)
  "$sim" --data "$work/data" --seed 1 "$work/states.sim" >"$work/out"
  end=$(date +%s.%N)
  bytes=$(head -n 1 "$work/out" | wc -c)
  awk -v d="$days" -v n="$states" -v a="$start" -v b="$base" -v c="$end" -v s="$bytes" 'BEGIN {
    printf "%6d days: %.2f ms per state (%d states; launch alone %.0f ms), %d bytes a line\n",
      d, ((c - b) - (b - a)) * 1000 / n, n, (b - a) * 1000, s
  }'
done

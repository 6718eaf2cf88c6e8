#!/usr/bin/env bash
# Re-records golden traces with the built driver: tests/golden/record.sh [NAME...]
# (all scripts unless named). A trace is the behaviour the app must keep; re-record only for a
# change that is meant to change behaviour, in a commit of its own that says why.
# DRAVELLE_SIM names the driver (default: build/ci/tools/sim/dravelle-sim).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
sim="${DRAVELLE_SIM:-$root/build/ci/tools/sim/dravelle-sim}"
[[ -x "$sim" ]] || { echo "record.sh: no driver at $sim (build it first)" >&2; exit 1; }

if (($#)); then
  names=("$@")
else
  names=()
  for script in "$here"/scripts/*.sim; do names+=("$(basename "$script" .sim)"); done
fi

cat >&2 <<WARN
################################################################################
#  RE-RECORDING ${#names[@]} GOLDEN TRACE(S): the recorded behaviour is replaced by
#  what the driver does now. Review every changed line with git diff before you
#  commit, and commit the new traces on their own, saying why they changed.
################################################################################
WARN

for name in "${names[@]}"; do
  script="$here/scripts/$name.sim"
  [[ -f "$script" ]] || { echo "record.sh: no script $script" >&2; exit 1; }
  # The same set-up as golden_test.cpp: flags from "#@" lines, --save copies a seed save file.
  flags=()
  save=""
  seeded=0
  while read -r -a words; do
    for ((i = 1; i < ${#words[@]}; i++)); do
      if [[ "${words[i]}" == --save ]]; then
        save="${words[i + 1]}"
        ((i += 1))
        continue
      fi
      [[ "${words[i]}" == --seed ]] && seeded=1
      flags+=("${words[i]}")
    done
  done < <(grep '^#@' "$script" | sed 's/^#@/#@ /')
  ((seeded)) || flags+=(--seed 1)
  data="$(mktemp -d)"
  [[ -z "$save" ]] || cp "$here/saves/$save" "$data/savedata.ini"
  status=0
  "$sim" --data "$data" "${flags[@]}" "$script" >"$data/out" 2>/dev/null || status=$?
  { cat "$data/out"; echo "exit $status"; } >"$here/expected/$name.trace"
  rm -rf "$data"
  echo "recorded $name (exit $status)" >&2
done

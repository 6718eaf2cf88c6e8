#!/usr/bin/env bash
# Re-records golden traces: tests/golden/record.sh [NAME...] (all scripts unless named). A trace
# is the behaviour the app must keep; re-record only for a change that is meant to change
# behaviour, in a commit of its own that says why; tests/golden/compare.py then shows which
# fields of which traces changed.
# It runs the golden test program in its recording mode, so the runs are set up exactly as the
# test sets them up. DRAVELLE_GOLDEN_TESTS names that program (default:
# build/ci/tests/golden/golden_tests; build it, and the driver with it, first).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
tests="${DRAVELLE_GOLDEN_TESTS:-$root/build/ci/tests/golden/golden_tests}"
[[ -x "$tests" ]] || { echo "record.sh: no test program at $tests (build it first)" >&2; exit 1; }

filter="Driver/Golden.*"
if (($#)); then
  filter=""
  for name in "$@"; do
    [[ -f "$here/scripts/$name.sim" ]] || { echo "record.sh: no script $here/scripts/$name.sim" >&2; exit 1; }
    # The test's name is the script's, with '-' as '_'.
    filter+="${filter:+:}Driver/Golden.TraceIsUnchanged/${name//-/_}"
  done
fi
count=$#
((count)) || count="$(find "$here/scripts" -name '*.sim' | wc -l)"

cat >&2 <<WARN
################################################################################
#  RE-RECORDING $count GOLDEN TRACE(S): the recorded behaviour is replaced by
#  what the driver does now. Review every changed line with git diff (or
#  tests/golden/compare.py) before you commit, and commit the new traces on
#  their own, saying why they changed.
################################################################################
WARN
DRAVELLE_GOLDEN_RECORD=1 "$tests" --gtest_filter="$filter" --gtest_brief=1 >/dev/null

#!/usr/bin/env bash
# Builds the save-file fuzz target (the fuzz preset: clang, libFuzzer) and runs it for N seconds (default 60) on the seed
# corpus in fuzz/corpus. New inputs go to build/fuzz/corpus; a crash is written to build/fuzz/
# as crash-*, to be added as a row of the bad-input table in tests/robustness.
#
#   scripts/fuzz.sh [SECONDS]
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
seconds="${1:-60}"
build_preset fuzz
mkdir -p build/fuzz/corpus
cd build/fuzz
./fuzz/save_file_fuzz -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=./ \
  corpus ../../fuzz/corpus 2>&1 | grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss|==|SUMMARY|artifact_prefix|Test unit written)' || true
test -z "$(ls crash-* leak-* timeout-* 2>/dev/null)"

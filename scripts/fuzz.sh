#!/usr/bin/env bash
# Builds the save-file fuzz target with clang and runs it for N seconds (default 60) on the seed
# corpus in fuzz/corpus. New inputs go to build/fuzz/corpus; a crash is written to build/fuzz/
# as crash-*, to be added as a row of the bad-input table in tests/robustness.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${1:-60}"
jobs="${DRAVELLE_JOBS:-2}"
./scripts/ensure-packages.sh
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DDRAVELLE_FUZZ=ON -DDRAVELLE_TESTS=OFF -DDRAVELLE_DESKTOP=OFF \
  >/dev/null
cmake --build build/fuzz --target save_file_fuzz -j "$jobs"
mkdir -p build/fuzz/corpus
cd build/fuzz
./fuzz/save_file_fuzz -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=./ \
  corpus ../../fuzz/corpus 2>&1 | grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss|==|SUMMARY|artifact_prefix|Test unit written)' || true
test -z "$(ls crash-* leak-* timeout-* 2>/dev/null)"

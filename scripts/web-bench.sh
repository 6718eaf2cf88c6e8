#!/usr/bin/env bash
# Measures the browser app against a bare canvas page in one run (bench/web/web_bench.mjs):
# first drawn frame, transfer size, main-thread time per frame, CPU time on a still screen.
# DRAVELLE_BENCH_RUNS (default 10) sets the number of page loads for the first-frame median.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build_preset ci dravelle-route
build_preset emscripten dravelle_site
(cd tests/web && npm ci --no-audit --no-fund >/dev/null)
NODE_PATH="$root/tests/web/node_modules" node bench/web/web_bench.mjs "$root/build/emscripten/site" \
  "$root/build/ci/tools/kit/dravelle-route"

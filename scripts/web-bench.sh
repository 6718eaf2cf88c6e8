#!/usr/bin/env bash
# Measures the browser app against a bare canvas page in one run (bench/web/web_bench.mjs):
# first drawn frame, transfer size, main-thread time per frame, CPU time on a still screen.
# DRAVELLE_BENCH_RUNS (default 10) sets the number of page loads for the first-frame median.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
./scripts/ensure-packages.sh
cmake --preset ci >/dev/null && cmake --build --preset ci -j "${DRAVELLE_JOBS:-6}" --target dravelle-route
cmake --preset emscripten >/dev/null && cmake --build --preset emscripten -j "${DRAVELLE_JOBS:-6}" --target dravelle_site
(cd tests/web && npm ci --no-audit --no-fund >/dev/null)
NODE_PATH="$root/tests/web/node_modules" node bench/web/web_bench.mjs "$root/build/emscripten/site" \
  "$root/build/ci/tools/kit/dravelle-route"

#!/usr/bin/env bash
# What coming back after an hour and a day away costs: the frame loop's catch-up on the desktop's
# build (bench/catch_up_bench, the shared frame loop and runtime over the real app) and in the page
# (bench/web/catch_up.mjs, Chromium's clock jumped ahead), medians of RUNS (7 and 5 unless told).
#   scripts/catch-up-bench.sh [RUNS]
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
runs="${1:-}"
build_preset bench catch_up_bench >/dev/null
build_preset emscripten dravelle_site >/dev/null
(cd tests/web && npm ci --no-audit --no-fund >/dev/null)
echo "desktop (native frame loop):"
"$root/build/bench/bench/catch_up_bench" ${runs:+"$runs"}
echo "browser (Chromium, the page itself):"
node bench/web/catch_up.mjs "$root/build/emscripten/site" ${runs:+"$runs"}

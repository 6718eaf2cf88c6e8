#!/usr/bin/env bash
# Measures the browser app against a bare canvas page in one run (bench/web/web_bench.mjs):
# first drawn frame, a repeat visit with a 4x slower CPU, a cold first visit on Slow 4G with a 4x
# slower CPU (splash and first frame), transfer size, main-thread time per frame, CPU time on the
# still record page and start screen (main thread and whole browser); then Lighthouse on the
# mobile preset (bench/web/lighthouse.mjs): the four scores and every failing audit.
# DRAVELLE_BENCH_RUNS (default 10) sets the number of page loads for the first-frame median,
# DRAVELLE_BENCH_SLOW_RUNS (default 5) the number of cold slow loads.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build_preset ci dravelle-route
build_preset emscripten dravelle_site
(cd tests/web && npm ci --no-audit --no-fund >/dev/null)
(cd bench/web && npm ci --no-audit --no-fund >/dev/null)
site="$root/build/emscripten/site"
node bench/web/web_bench.mjs "$site" "$root/build/ci/tools/kit/dravelle-route"
node bench/web/lighthouse.mjs "$site"

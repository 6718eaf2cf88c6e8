#!/usr/bin/env bash
# Builds Dravelle with warnings as errors and runs the whole test suite, installing what is missing;
# then the browser build, with its core and storage tests as wasm under node and its page driven
# in chromium, firefox-esr and WebKitGTK (those need the native driver built first, to compare
# with).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./scripts/ensure-packages.sh
# The suite also runs once under a comma-decimal locale.
./scripts/locale.sh || echo "de_DE.UTF-8 could not be set up; its run is skipped" >&2
cmake --preset ci
cmake --build --preset ci -j "${DRAVELLE_JOBS:-6}"
ctest --preset ci "$@"
cmake --preset emscripten
cmake --build --preset emscripten -j "${DRAVELLE_JOBS:-6}"
ctest --preset emscripten "$@"
# What an engine cannot run is skipped there with its reason: list them, as ctest shows the
# output of failed tests only.
log=build/emscripten/Testing/Temporary/LastTest.log
if [[ -f "$log" ]]; then
  grep -h '# SKIP' "$log" | grep -v 'does not match pattern' | sed 's/^ *ok [0-9]* - /skipped: /' | sort -u >&2 || true
fi

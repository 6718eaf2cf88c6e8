#!/usr/bin/env bash
# Builds Dravelle with warnings as errors and runs the whole test suite, installing what is missing;
# then the browser build, with its core and storage tests as wasm under node and its page driven
# in chromium, firefox-esr and WebKitGTK (those need the native driver built first, to compare
# with).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# The suite also runs once under a comma-decimal locale.
./scripts/locale.sh || echo "skipped, not failed: the run under de_DE.UTF-8, which could not be set up" >&2
build_preset ci
ctest --preset ci "$@"
build_preset emscripten
# Each browser file runs a browser or two of its own: one file for every two cores, two to six
# at a time (on two cores six at once were each too slow for their own waits).
browser_files=$(($(nproc) / 2))
browser_files=$((browser_files < 2 ? 2 : browser_files > 6 ? 6 : browser_files))
ctest --preset emscripten -j "$browser_files" "$@"
# What an engine cannot run is skipped there with its reason: list them, as ctest shows the
# output of failed tests only. A skip is no failure.
log=build/emscripten/Testing/Temporary/LastTest.log
if [[ -f "$log" ]]; then
  skips="$(grep -h '# SKIP' "$log" | grep -v 'does not match pattern' |
    sed 's/^ *ok [0-9]* - \(.*\) # SKIP \(.*\)$/  skipped, not failed: \1 (\2)/' | sort -u)" || true
  if [[ -n "$skips" ]]; then
    echo "What the engines cannot do here, skipped with the reason:" >&2
    echo "$skips" >&2
  fi
fi

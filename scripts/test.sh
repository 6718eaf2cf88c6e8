#!/usr/bin/env bash
# Builds Dravelle with warnings as errors and runs the whole test suite, installing what is missing.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./scripts/ensure-packages.sh
# The suite also runs once under a comma-decimal locale.
./scripts/locale.sh || echo "de_DE.UTF-8 could not be set up; its run is skipped" >&2
cmake --preset ci
cmake --build --preset ci -j "${DRAVELLE_JOBS:-6}"
ctest --preset ci "$@"

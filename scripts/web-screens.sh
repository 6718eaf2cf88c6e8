#!/usr/bin/env bash
# Regenerates docs/screens/web/*.png: every screen of the app in headless chromium as an Android
# phone (390 x 844 CSS pixels at 3x), walked by the kit's screen routes as scripts/screens.sh does.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
./scripts/ensure-packages.sh
cmake --preset ci >/dev/null && cmake --build --preset ci -j "${DRAVELLE_JOBS:-6}" --target dravelle-route
cmake --preset emscripten >/dev/null && cmake --build --preset emscripten -j "${DRAVELLE_JOBS:-6}" --target dravelle_site
(cd tests/web && npm ci --no-audit --no-fund >/dev/null)
DRAVELLE_SITE="$root/build/emscripten/site" node tests/web/screens.mjs \
  "$root/build/ci/tools/kit/dravelle-route" "$root/docs/screens/web"

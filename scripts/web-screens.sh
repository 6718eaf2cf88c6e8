#!/usr/bin/env bash
# Regenerates docs/screens/web/*.png: every screen of the app in headless chromium as an Android
# phone (390 x 844 CSS pixels at 3x), walked by the kit's screen routes as scripts/screens.sh does;
# and docs/screens/web/dark/*.png, the same on a phone set to a dark theme.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build_preset ci dravelle-route
build_preset emscripten dravelle_site
(cd tests/web && npm ci --no-audit --no-fund >/dev/null)
DRAVELLE_SITE="$root/build/emscripten/site" node tests/web/screens.mjs \
  "$root/build/ci/tools/kit/dravelle-route" "$root/docs/screens/web"
DRAVELLE_SITE="$root/build/emscripten/site" DRAVELLE_SCHEME=dark node tests/web/screens.mjs \
  "$root/build/ci/tools/kit/dravelle-route" "$root/docs/screens/web/dark"

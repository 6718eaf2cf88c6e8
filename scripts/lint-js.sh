#!/usr/bin/env bash
# Checks the JavaScript: the page's script (src/frontends/web/page/script), the browser tests
# (tests/web) and the browser bench (bench/web), with the npm tools pinned in tools/js-check:
# - eslint: its recommended rules, a few more, and the layout the code is written in (the
#   format check: two-space blocks, double quotes, semicolons, at most 120 columns);
# - tsc --checkJs: the types of the DOM, of node and of the drivers, and the JSDoc types in the
#   code, the page's script apart from the tests, so that it sees no name of node's. The
#   elements of index.html are typed by their ids (tools/js-check/page-elements.mjs), and the
#   names dravelle.js and the build give the page in tools/js-check/page/.
# Usage: scripts/lint-js.sh. It installs what is missing with npm ci (the tests' and the bench's
# packages too, for their types) and prints only what it finds.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# npm ci in folder $1 unless its packages are there from its lockfile as it is now: a test run
# may be using them.
installed() {
  if [[ ! -f "$1/node_modules/.package-lock.json" || "$1/package-lock.json" -nt "$1/node_modules/.package-lock.json" ]]; then
    (cd "$1" && npm ci --no-audit --no-fund >/dev/null)
  fi
}
for folder in tools/js-check tests/web bench/web; do installed "$folder"; done

check=tools/js-check
mkdir -p "$check/generated"
node "$check/page-elements.mjs" src/frontends/web/page/index.html "$check/generated/page-elements.d.ts"
status=0
"$check/node_modules/.bin/eslint" --config "$check/eslint.config.mjs" --max-warnings 0 \
  src/frontends/web/page/script tests/web bench/web || status=1
"$check/node_modules/.bin/tsc" -p "$check/tsconfig.page.json" || status=1
"$check/node_modules/.bin/tsc" -p "$check/tsconfig.tests.json" || status=1
exit "$status"

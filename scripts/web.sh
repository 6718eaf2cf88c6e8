#!/usr/bin/env bash
# Builds the browser app and serves its site folder on 127.0.0.1, printing the address.
#   scripts/web.sh [PORT]      (default 8080; Ctrl-C stops the server)
# The folder (build/emscripten/site) is static: any static web host can serve it as it is. The
# server here (tools/web/serve.py) sends each file's precompressed copy (.br, .gz) that the
# browser accepts, and lets browsers keep names with a content hash for a year.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
port="${1:-8080}"
./scripts/ensure-packages.sh
cmake --preset emscripten >/dev/null
cmake --build --preset emscripten -j "${DRAVELLE_JOBS:-6}" --target dravelle_site
site="$PWD/build/emscripten/site"
echo "Dravelle: http://127.0.0.1:$port/  (serving $site)"
exec python3 tools/web/serve.py "$site" "$port"

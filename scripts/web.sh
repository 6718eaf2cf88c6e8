#!/usr/bin/env bash
# Builds the browser app and serves its site folder on 127.0.0.1, printing the address.
#   scripts/web.sh [PORT]      (default 8080; Ctrl-C stops the server)
# The folder (build/emscripten/site) is static: any static web host can serve it as it is. The
# server here (tools/web/serve.py) sends each file's precompressed copy (.br, .gz) that the
# browser accepts, and lets browsers keep names with a content hash for a year.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
port="${1:-8080}"
build_preset emscripten dravelle_site
site="$root/build/emscripten/site"
echo "Dravelle: http://127.0.0.1:$port/  (serving $site)"
exec python3 "$root/tools/web/serve.py" "$site" "$port"

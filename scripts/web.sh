#!/usr/bin/env bash
# Builds the browser app and serves its site folder on 127.0.0.1, printing the address once the
# server listens.
#   scripts/web.sh [PORT]      (default 8080; Ctrl-C stops the server)
# A port that is taken is said in one line, with the next free one, before anything is built.
# The folder (build/emscripten/site) is static: any static web host can serve it as it is. The
# server here (tools/web/serve.py) sends each file's precompressed copy (.br, .gz) that the
# browser accepts, and lets browsers keep names with a content hash for a year.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
port="${1:-8080}"
if ! [[ $port =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
  echo "web.sh: the port is a number from 1 to 65535, not $port" >&2
  exit 1
fi
# The port check below needs python3, which a fresh machine may not have yet.
"$root/scripts/ensure-packages.sh"
packages_checked=yes
# free_port PORT: PORT or the first port after it that can be listened on, as the server does.
free_port() {
  python3 - "$1" <<'PY'
import socket, sys
start = int(sys.argv[1])
for port in range(start, min(start + 1000, 65536)):
    with socket.socket() as s:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            continue
        print(port)
        break
PY
}
free="$(free_port "$port")"
if [[ "$free" != "$port" ]]; then
  echo "web.sh: port $port is taken; the next free one is ${free:-none near it}: ./scripts/web.sh ${free:-PORT}" >&2
  exit 1
fi
build_preset emscripten dravelle_site
site="$root/build/emscripten/site"
# The server says "port N" once it listens; anything else is why it could not.
exec 3< <(exec python3 "$root/tools/web/serve.py" "$site" "$port" 2>&1)
if read -r first <&3 && [[ "$first" == "port $port" ]]; then
  echo "Dravelle: http://127.0.0.1:$port/  (serving $site; Ctrl-C stops it)"
else
  why="$(tail -n 1 <&3)"
  echo "web.sh: the server could not listen on port $port: ${why:-$first}" >&2
  exit 1
fi
cat <&3

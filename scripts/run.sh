#!/usr/bin/env bash
# Builds and starts the desktop app. Without a display it says so and how to get one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/ensure-packages.sh"
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default --target dravelle
app="$root/build/default/src/frontends/sdl/dravelle"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run.sh: no display here; run it under a virtual one: xvfb-run -s '-screen 0 640x1000x24' $app" >&2
  exit 1
fi
exec "$app"

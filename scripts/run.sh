#!/usr/bin/env bash
# Builds and starts the desktop app. Without a display it says so and how to get one.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build_preset default dravelle
app="$root/build/default/src/frontends/sdl/dravelle"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run.sh: no display here; run it under a virtual one: xvfb-run -a -s '-screen 0 640x1100x24' $app" >&2
  exit 1
fi
exec "$app"

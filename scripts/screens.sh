#!/usr/bin/env bash
# Regenerates docs/screens/*.png: every screen of the app, driven by dravelle-sim and drawn with
# the window's own drawing code. Usage: scripts/screens.sh [BUILD_DIR] (default build/default).
# DRAVELLE_THEME=dark draws them in the dark room, into docs/screens/dark/.
set -euo pipefail
given="${1:+$(realpath -m "$1")}"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build="${given:-$root/build/default}"
sim="$build/tools/sim/dravelle-sim"
route="$build/tools/kit/dravelle-route"
out="$root/docs/screens"
[[ "${DRAVELLE_THEME:-}" != dark ]] || out+=/dark
if [[ -z "$given" ]]; then
  # The default build is made here, so that the pictures never come from a stale driver.
  build_preset default dravelle-sim dravelle-route
fi
for tool in "$sim" "$route"; do
  [[ -x "$tool" ]] || { echo "screens.sh: $tool not found; build dravelle-sim and dravelle-route first" >&2; exit 1; }
done
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shot NAME ROUTE BEFORE AFTER: the route tool writes ROUTE's save file and prints the script that
# walks it, between the driver lines BEFORE and AFTER; the driver runs it and saves the last frame
# as NAME.png.
shot() {
  local name="$1" route_name="$2" before="$3" after="$4"
  local data="$work/$name"
  mkdir -p "$data"
  {
    echo "clock 2026-03-02 09:00:00"
    printf '%b' "$before"
    "$route" "$route_name" "$data"
    printf '%b' "$after"
    echo "screenshot $out/$name.png"
  } >"$work/$name.sim"
  "$sim" --data "$data" "$work/$name.sim" >/dev/null
  echo "$out/$name.png"
}

# Every screen route of the kit (tools/kit/screen_routes.cpp).
for name in $("$route" --list); do shot "$name" "$name" '' 'frames 20\n'; done

# What the window puts over the screens beyond the first training's fitness prompt: the house
# interstitial once it has loaded, and the wall post's confirmation on the first record page.
shot interstitial start 'frames 2\nads Ready\n' 'frames 2\n'
shot wall_post record_1 'facebook AUTHORISED\n' 'frames 16\ntap 320 750\nframes 40\n'

#!/usr/bin/env bash
# Regenerates docs/screens/*.png: every screen of the app, driven by dravelle-sim and drawn with
# the window's own drawing code. Usage: scripts/screens.sh [BUILD_DIR] (default build/default).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/default}"
sim="$build/tools/sim/dravelle-sim"
out="$root/docs/screens"
if [[ -z "${1:-}" ]]; then
  # The default build is made here, so that the pictures never come from a stale driver.
  "$root/scripts/ensure-packages.sh"
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target dravelle-sim)
fi
if [[ ! -x "$sim" ]]; then
  echo "screens.sh: $sim not found; build the dravelle-sim target first" >&2
  exit 1
fi
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shot NAME [SAVE_FILE_TEXT]: runs the script on standard input in a fresh data folder and saves
# the last frame as NAME.png.
shot() {
  local name="$1" save="${2:-}"
  local data="$work/$name"
  mkdir -p "$data"
  if [[ -n "$save" ]]; then printf '%b' "$save" >"$data/savedata.ini"; fi
  { echo "clock 2026-03-02 09:00:00"; cat; echo "screenshot $out/$name.png"; } |
    "$sim" --data "$data" >/dev/null
  echo "$out/$name.png"
}

# Tap helpers as script lines: wait out the input delay, then tap.
after() { printf 'frames 16\ntap %s %s\nframes 1\n' "$1" "$2"; }

returning='[save1]\r\nProgress=123\r\nFirsttime=0\r\nTotal=412\r\nDay=7\r\n'
history='[save1]\r\nProgress=232\r\nFirsttime=0\r\nTotal=2150\r\nDay=38\r\nNextworkout=46087\r\n[Date]\r\n'
for i in $(seq 0 37); do history+="$i=$((1 + i % 28))/$((1 + i / 28))/2026\r\n"; done
history+='[Dailytotal]\r\n'
for i in $(seq 0 37); do history+="$i=$((30 + (i * 7) % 40))\r\n"; done

shot start <<<"frames 20"
shot training "$returning" <<<"$(after 320 500; echo 'frames 5')"
shot training_stage_3 '[save1]\r\nProgress=532\r\nFirsttime=0\r\n' <<<"$(after 320 500; echo 'frames 5')"
shot set_1 "$returning" <<<"$(after 320 500; after 320 750; echo 'frames 16')"
shot tutorial_1 "$returning" <<<"$(after 320 500; after 320 750; after 320 750; echo 'frames 16')"
shot rest "$returning" <<<"$(after 320 500; after 320 750; after 320 850; echo 'frames 75')"
shot set_2 "$returning" <<<"$(after 320 500; after 320 750; after 320 850; after 320 850; echo 'frames 16')"
shot tutorial_2 "$returning" <<<"$(after 320 500; after 320 750; after 320 850; after 320 850; after 320 750; echo 'frames 16')"
three_sets="$(after 320 500; after 320 750; after 320 850; after 320 850; after 320 850; after 320 850; after 320 850)"
shot set_3 "$returning" <<<"$(after 320 500; after 320 750; after 320 850; after 320 850; after 320 850; after 320 850; echo 'frames 16')"
shot tutorial_3 "$returning" <<<"$(after 320 500; after 320 750; after 320 850; after 320 850; after 320 850; after 320 850; after 320 750; echo 'frames 16')"
shot feedback "$returning" <<<"$three_sets
frames 16"
shot day_done "$returning" <<<"$three_sets
$(after 320 750; echo 'frames 16')"
# Too easy on a level's last stage finishes the level, on level 8 the programme.
shot level_done '[save1]\r\nProgress=133\r\nFirsttime=0\r\n' <<<"$three_sets
$(after 320 850; echo 'frames 16')"
shot program_done '[save1]\r\nProgress=833\r\nFirsttime=0\r\n' <<<"$three_sets
$(after 320 850; echo 'frames 16')"
shot record_1 "$history" <<<"$(after 320 710; echo 'frames 16')"
shot record_2 "$history" <<<"$(after 320 710; after 510 650; echo 'frames 16')"
shot record_4 "$history" <<<"$(after 320 710; after 510 650; after 510 670; after 510 670; echo 'frames 16')"
shot settings "$returning" <<<"$(after 320 780; echo 'frames 5')"
shot reset "$returning" <<<"$(after 320 780; after 320 750; echo 'frames 16')"

#!/usr/bin/env bash
# What a still screen costs: CPU time over wall time of dravelle on its start screen (its icon
# moves), on a set screen and the record page (nothing moves) and on a rest (its number moves once a second), beside
# the bare SDL2 window that waits for events and the same window woken 30 times a second, as a
# frame loop that steps every frame would be; each for the same seconds under a virtual display.
#   scripts/idle_cpu.sh [SECONDS]      (10 unless told; uses the bench build)
# DRAVELLE_APP names another build of the app to measure (an older one, for a before and after).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$root/tests/desktop/test_display.sh"  # layout_click
seconds="${1:-10}"
if [[ -z "${DISPLAY:-}" ]]; then
  build_preset bench dravelle frame_bench_floor >/dev/null
  exec xvfb-run -a -s '-screen 0 640x1100x24' "$root/scripts/idle_cpu.sh" "$seconds"
fi
app="${DRAVELLE_APP:-$root/build/bench/src/frontends/sdl/dravelle}"
floor="$root/build/bench/bench/frame_bench_floor"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ticks="$(getconf CLK_TCK)"

# Closes the house interstitial that covers the start screen at launch: a click on its close
# button (588, 56 in layout units) wherever the letterbox puts it.
close_interstitial() {
  layout_click "$(xdotool search --name '^Dravelle$' | head -1)" 588 56
}

# The screens past the start screen: Training, Start Today, and Done for the rest, on a save past
# the fitness test (a rest of 60 seconds, longer than the measure).
to_set() {
  local window
  window="$(xdotool search --name '^Dravelle$' | head -1)"
  layout_click "$window" 320 500
  sleep 0.7
  layout_click "$window" 320 750
  sleep 0.7
}
to_rest() {
  to_set
  layout_click "$(xdotool search --name '^Dravelle$' | head -1)" 320 850
}
# The record page: its button on the start screen.
to_record() {
  layout_click "$(xdotool search --name '^Dravelle$' | head -1)" 320 710
}

# cpu_share NAME SCREEN COMMAND...: starts the command in a fresh data folder, waits for its first
# frame, for the app closes the interstitial and goes to SCREEN (start, set or rest) and waits a
# second more, then prints the share of one core it used over the next $seconds.
cpu_share() {
  local name="$1" screen="$2"
  shift 2
  rm -rf "$work/data"
  mkdir -p "$work/data/Dravelle/Dravelle"
  printf '[save1]\r\nProgress=111\r\nFirsttime=0\r\nTotal=40\r\nDay=3\r\n' \
    >"$work/data/Dravelle/Dravelle/savedata.ini"
  XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy "$@" >"$work/log" 2>&1 &
  local pid=$!
  for _ in $(seq 50); do grep -q "first frame" "$work/log" && break; sleep 0.1; done
  if [[ "$screen" != none ]]; then
    sleep 0.6
    close_interstitial
    sleep 0.7
    case "$screen" in
      set) to_set ;;
      rest) to_rest ;;
      record) to_record ;;
    esac
  fi
  sleep 1
  # Fields 14 and 15 of /proc/PID/stat: user and system time in clock ticks.
  local before after start end
  before="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
  start="$(date +%s.%N)"
  sleep "$seconds"
  after="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
  end="$(date +%s.%N)"
  kill -TERM "$pid"
  wait "$pid" || true
  awk -v n="$name" -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v t="$ticks" 'BEGIN {
    printf "%-14s %5.2f %% of one core (%.2f s CPU in %.2f s)\n", n, 100 * (a - b) / t / (e - s), (a - b) / t, e - s }'
}

cpu_share "bare window" none "$floor" --stay
cpu_share "woken window" none "$floor" --stay --woken
cpu_share "start screen" start "$app"
cpu_share "set screen" set "$app"
cpu_share "rest" rest "$app"
cpu_share "record page" record "$app"

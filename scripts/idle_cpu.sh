#!/usr/bin/env bash
# What a still screen costs: CPU time over wall time of dravelle on its start screen and of the
# bare SDL2 window that waits for events, each for the same seconds under a virtual display.
#   scripts/idle_cpu.sh [SECONDS]      (10 unless told; uses the bench build)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$root/tests/desktop/test_display.sh"  # layout_click
seconds="${1:-10}"
if [[ -z "${DISPLAY:-}" ]]; then
  build_preset bench dravelle frame_bench_floor >/dev/null
  exec xvfb-run -a -s '-screen 0 640x1100x24' "$root/scripts/idle_cpu.sh" "$seconds"
fi
app="$root/build/bench/src/frontends/sdl/dravelle"
floor="$root/build/bench/bench/frame_bench_floor"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ticks="$(getconf CLK_TCK)"

# Closes the house interstitial that covers the start screen at launch: a click on its close
# button (588, 56 in layout units) wherever the letterbox puts it.
close_interstitial() {
  layout_click "$(xdotool search --name '^Dravelle$' | head -1)" 588 56
}

# cpu_share NAME COMMAND...: starts the command, waits for its first frame, shows the start screen
# and waits a second more, then prints the share of one core it used over the next $seconds.
cpu_share() {
  local name="$1"
  shift
  XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy "$@" >"$work/$name.log" 2>&1 &
  local pid=$!
  for _ in $(seq 50); do grep -q "first frame" "$work/$name.log" && break; sleep 0.1; done
  if [[ "$name" == dravelle ]]; then
    sleep 0.6
    close_interstitial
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
    printf "%-12s %5.2f %% of one core (%.2f s CPU in %.2f s)\n", n, 100 * (a - b) / t / (e - s), (a - b) / t, e - s }'
}

cpu_share "bare window" "$floor" --stay
cpu_share "dravelle" "$app"

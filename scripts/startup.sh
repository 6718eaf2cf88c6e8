#!/usr/bin/env bash
# Start-up against the floor: time to the first presented frame and peak memory of dravelle and
# of a bare SDL2 window (one font, one line, one frame), in pairs under a virtual display. The
# bare window draws with SDL's default renderer (OpenGL where there is one) and, as a second
# floor, on its window surface, which is how dravelle draws.
#   scripts/startup.sh [RUNS]      (9 unless told; uses the bench build, or DRAVELLE_BENCH_APP)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
runs="${1:-9}"
if [[ -z "${DISPLAY:-}" ]]; then
  build_preset bench dravelle frame_bench_floor >/dev/null
  exec xvfb-run -a -s '-screen 0 640x1100x24' "$root/scripts/startup.sh" "$runs"
fi
app="${DRAVELLE_BENCH_APP:-$root/build/bench/src/frontends/sdl/dravelle}"  # another build to compare with
floor="$root/build/bench/bench/frame_bench_floor"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for _ in $(seq "$runs"); do
  /usr/bin/time -f "floor_kb %M" "$floor" >"$work/floor.log" 2>&1
  /usr/bin/time -f "surface_kb %M" "$floor" --surface >"$work/surface.log" 2>&1
  XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy /usr/bin/time -f "app_kb %M" "$app" \
    >"$work/app.log" 2>&1 &
  pid=$!
  for _ in $(seq 50); do grep -q "first frame" "$work/app.log" && break; sleep 0.1; done
  sleep 0.3
  # The app is the child of /usr/bin/time, which reports once the app has quit cleanly.
  pkill -TERM -P "$pid" || true
  wait "$pid" || true
  grep -ho "after [0-9.]*" "$work/floor.log" | sed 's/after/floor_ms/'
  grep -h floor_kb "$work/floor.log"
  grep -ho "after [0-9.]*" "$work/surface.log" | sed 's/after/surface_ms/'
  grep -h surface_kb "$work/surface.log"
  grep -ho "after [0-9.]*" "$work/app.log" | sed 's/after/app_ms/'
  grep -h app_kb "$work/app.log"
done | sort -k1,1 -k2n | awk '
  { v[$1] = v[$1] " " $2; n[$1]++; all[$1, n[$1]] = $2 }
  END {
    for (k in n) median[k] = all[k, int((n[k] + 1) / 2)]
    printf "first frame: dravelle %.1f ms, bare window %.1f ms, ratio %.2f\n", median["app_ms"], median["floor_ms"], median["app_ms"] / median["floor_ms"]
    printf "peak memory: dravelle %.1f MB, bare window %.1f MB, ratio %.2f\n", median["app_kb"] / 1000, median["floor_kb"] / 1000, median["app_kb"] / median["floor_kb"]
    printf "first frame: dravelle %.1f ms, bare window on its surface %.1f ms, ratio %.2f\n", median["app_ms"], median["surface_ms"], median["app_ms"] / median["surface_ms"]
    printf "peak memory: dravelle %.1f MB, bare window on its surface %.1f MB, ratio %.2f\n", median["app_kb"] / 1000, median["surface_kb"] / 1000, median["app_kb"] / median["surface_kb"]
  }'

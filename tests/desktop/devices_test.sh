#!/usr/bin/env bash
# The real app where a display or a sound card is missing. Without a display it must say so in
# one line and exit non-zero, never run on invisibly; without a sound card it runs silent with at
# most one line about it and nothing from the sound libraries. Usage: devices_test.sh DRAVELLE
set -euo pipefail
app="$1"
source "$(dirname "${BASH_SOURCE[0]}")/test_display.sh"
need_tools "devices test" Xvfb xdpyinfo timeout
work="$(mktemp -d)"
# shellcheck disable=SC2317  # runs from the EXIT trap
cleanup() {
  if [[ -n "${app_pid:-}" ]]; then kill "$app_pid" 2>/dev/null || true; fi
  if [[ -n "${x_pid:-}" ]]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
failed=0

# A display number with no server behind it.
absent=$((600 + RANDOM % 300))
while [[ -e "/tmp/.X11-unix/X$absent" ]]; do absent=$((absent + 1)); done

# Each case: a name and the environment the app starts in.
no_display_cases=(
  "DISPLAY unset|-u DISPLAY -u WAYLAND_DISPLAY"
  "DISPLAY empty|-u WAYLAND_DISPLAY DISPLAY="
  "DISPLAY names no server|-u WAYLAND_DISPLAY DISPLAY=:$absent"
)
for case in "${no_display_cases[@]}"; do
  name="${case%%|*}"
  read -r -a env_args <<<"${case#*|}"
  rc=0
  # The timeout only stops a run that never ends; how fast it ends is measured elsewhere.
  env -u SDL_VIDEODRIVER "${env_args[@]}" XDG_DATA_HOME="$work/data" timeout 20 "$app" \
    >"$work/out.log" 2>"$work/err.log" || rc=$?
  lines="$(wc -l <"$work/err.log")"
  if ((rc == 0 || rc == 124)) || [[ "$lines" != 1 ]] || ! grep -q "no display" "$work/err.log" ||
    [[ -s "$work/out.log" ]]; then
    echo "FAIL $name: exit $rc, $lines lines:"
    cat "$work/out.log" "$work/err.log"
    failed=1
  else
    echo "ok   $name: exit $rc, $(cat "$work/err.log")"
  fi
done

# Sound: whatever this machine has, nothing from the sound libraries and one line at most.
start_display 640x1000
app_asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
env -u SDL_AUDIODRIVER DISPLAY="$display" XDG_DATA_HOME="$work/data" ASAN_OPTIONS="$app_asan" \
  "$app" >"$work/app.log" 2>&1 &
app_pid=$!
for _ in $(seq 100); do grep -q 'first frame' "$work/app.log" && break; sleep 0.1; done
kill -TERM "$app_pid"
rc=0
wait "$app_pid" || rc=$?
app_pid=""
sound_lines="$(grep -c -i 'sound' "$work/app.log" || true)"
foreign="$(grep -v '^INFO: ' "$work/app.log" || true)"
if ((rc != 0)) || ! grep -q 'first frame' "$work/app.log" || ((sound_lines > 1)) || [[ -n "$foreign" ]]; then
  echo "FAIL no sound card: exit $rc, $sound_lines sound lines, output:"
  cat "$work/app.log"
  failed=1
else
  echo "ok   sound: $(grep -i sound "$work/app.log" || echo 'an output opened')"
fi
exit "$failed"

# shellcheck shell=bash
# The prologue the scripts share; each sources it first. It sets `root` (the project folder, and
# the working folder from then on) and `jobs` (DRAVELLE_JOBS, 6 unless set; the build's parallel
# jobs), and gives configure_preset and build_preset.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${DRAVELLE_JOBS:-6}"
packages_checked=""

# configure_preset PRESET: installs the missing Debian packages (once a run), then configures
# PRESET, printing only what goes wrong.
configure_preset() {
  if [[ -z "$packages_checked" ]]; then
    "$root/scripts/ensure-packages.sh"
    packages_checked=yes
  fi
  cmake --preset "$1" >/dev/null
}

# build_preset PRESET [TARGET...]: configures PRESET and builds TARGETs, or every target of the
# preset when none are given.
build_preset() {
  local preset="$1"
  shift
  local targets=()
  if (($#)); then targets=(--target "$@"); fi
  configure_preset "$preset"
  cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
}

#!/usr/bin/env bash
# Installs the Debian packages in scripts/debian-packages.txt that are not yet on this machine.
# A package counts as there when it is installed or an installed one provides it (another
# build of node that brings its own npm, say). Without root and without sudo it names the
# command to run as root and exits with status 1.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mapfile -t wanted < <(grep -v '^\s*#' "$here/debian-packages.txt" | sed '/^\s*$/d')
declare -A present=()
while read -r status name provides; do
  [[ $status == ii ]] || continue
  present[$name]=1
  for virtual in ${provides//,/ }; do
    [[ $virtual == [a-z0-9]* ]] && present[$virtual]=1
  done
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Provides}\n' 2>/dev/null |
  sed 's/([^)]*)//g')
missing=()
for pkg in "${wanted[@]}"; do
  [[ -n ${present[$pkg]:-} ]] || missing+=("$pkg")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi
apt_options=(-o DPkg::Lock::Timeout=600)
install=(apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}")
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "Dravelle needs Debian packages that are missing; as root, run: apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "Installing Debian packages: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# Another apt (an unattended upgrade) may hold the lock for a while; wait for it.
"${sudo[@]}" apt-get "${apt_options[@]}" update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}" >&2

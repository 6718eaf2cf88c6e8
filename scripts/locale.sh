#!/usr/bin/env bash
# Makes the comma-decimal locale de_DE.UTF-8 available, for the test run under it.
set -euo pipefail
has_locale() { locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; }
has_locale && exit 0
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "de_DE.UTF-8 is not set up; as root, run: sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen && locale-gen" >&2
    exit 1
  fi
  sudo=(sudo)
fi
if [[ -f /etc/locale.gen ]] && command -v locale-gen >/dev/null; then
  if ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    "${sudo[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen ||
      echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo[@]}" locale-gen >/dev/null
else
  "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
has_locale

#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quillfen need.
# A package that is already installed is left alone, so a prepared machine does nothing.
set -euo pipefail

packages=(
  git cmake ninja-build g++ pkg-config clang clang-format clang-tidy python3 time
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins
  libicu-dev libgtest-dev libgmock-dev libbenchmark-dev
  libclang-rt-14-dev fonts-nanum xvfb xdotool imagemagick x11-utils
  librsvg2-bin dpkg-dev file qt6-translations-l10n
  debhelper devscripts lintian fakeroot appstream desktop-file-utils man-db
  dbus dbus-x11 at-spi2-core python3-pyatspi xclip ibus ibus-hangul
  dconf-gsettings-backend dconf-service libglib2.0-bin
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  if [[ $(id -u) -eq 0 ]]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

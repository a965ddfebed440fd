#!/usr/bin/env bash
# Installs the Debian packages that building and running Quillfen need, and with
# --tests those that its tests need too.
# A package that is already installed is left alone, so a prepared machine does nothing.
set -euo pipefail

# What building and starting the program needs.
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins qt6-translations-l10n
  libicu-dev librsvg2-bin fonts-nanum qt6-l10n-tools
)
# And what the tests need besides: with --tests.
if [[ ${1:-} == --tests ]]; then
  packages+=(
    git clang clang-format clang-tidy python3 time
    libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev
    xvfb xdotool imagemagick x11-utils dpkg-dev file
    debhelper devscripts lintian fakeroot appstream desktop-file-utils man-db mandoc
    bash-completion zsh gawk libxxhash-dev
    dbus dbus-x11 at-spi2-core python3-pyatspi xclip ibus ibus-hangul
    dconf-gsettings-backend dconf-service libglib2.0-bin
    weston qt6-wayland
    orca speech-dispatcher speech-dispatcher-espeak-ng
  )
fi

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

#!/usr/bin/env bash
# Installs the Debian packages that building and running Quillfen need, with
# --tests those that its tests need too, and with --windows those that the
# Windows build (scripts/build-windows.sh) and its tests under Wine need.
# The options may be combined.
# A package that is already installed is left alone, so a prepared machine does nothing.
set -euo pipefail

# What building and starting the program needs.
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins qt6-translations-l10n
  libicu-dev librsvg2-bin fonts-nanum qt6-l10n-tools
)
tests=false
windows=false
for option in "$@"; do
  case $option in
    --tests) tests=true ;;
    --windows) windows=true ;;
    *)
      echo "install-deps.sh: unknown option $option (use --tests, --windows)" >&2
      exit 2
      ;;
  esac
done
# And what the tests need besides: with --tests.
if $tests; then
  packages+=(
    git clang clang-format clang-tidy python3 time
    libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev
    xvfb xdotool imagemagick x11-utils dpkg-dev file
    debhelper devscripts lintian fakeroot appstream desktop-file-utils man-db mandoc
    bash-completion zsh gawk libxxhash-dev
    dbus dbus-x11 at-spi2-core python3-pyatspi xclip ibus ibus-hangul
    dconf-gsettings-backend dconf-service libglib2.0-bin
    weston qt6-wayland
    orca speech-dispatcher speech-dispatcher-espeak-ng openbox
  )
fi
# The cross toolchain, Wine to run its programs, NSIS for the installer, and
# what building Qt's and ICU's Debian sources needs: with --windows.
if $windows; then
  packages+=(
    mingw-w64 g++-mingw-w64-x86-64-posix wine wine64 nsis
    dpkg-dev debian-archive-keyring zip unzip librsvg2-bin imagemagick icu-devtools
    libgtest-dev googletest fonts-nanum fonts-liberation xvfb xdotool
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
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs the Debian packages that building and running Quillfen need, with
# --tests those that its tests need too, and with --windows those that the
# Windows build (scripts/build-windows.sh) and its tests under Wine need.
# The options may be combined. What the build needs is what the Debian
# package's build needs, read from debian/control (its Build-Depends and
# build-essential), so that the package and this script never disagree.
# A package that is already installed is left alone, so a prepared machine does
# nothing, not even an update of apt's lists.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# dpkg-dev, to check what is needed against debian/control. What starting the
# program needs besides its build is the package's own Depends and Recommends,
# read from debian/control below.
packages=(dpkg-dev)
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
    libbenchmark-dev libclang-rt-dev clang-format-19
    xvfb xdotool imagemagick x11-utils file
    devscripts lintian fakeroot appstream desktop-file-utils man-db mandoc
    bash-completion zsh gawk libxxhash-dev
    dbus dbus-x11 at-spi2-core python3-pyatspi xclip ibus ibus-hangul
    dconf-gsettings-backend dconf-service libglib2.0-bin
    weston qt6-wayland
    orca openbox
  )
fi
# The cross toolchain, Wine to run its programs, NSIS for the installer, and
# what building Qt's and ICU's Debian sources needs: with --windows. Its tests
# under Wine make a Korean locale of their own from the locales package's
# sources, and look for Wine's programs with pgrep.
if $windows; then
  packages+=(
    mingw-w64 g++-mingw-w64-x86-64-posix wine wine64 nsis
    dpkg-dev debian-archive-keyring zip unzip librsvg2-bin imagemagick icu-devtools
    libgtest-dev googletest fonts-nanum fonts-liberation xvfb xdotool
    locales procps python3
  )
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$package")
  fi
done
# The package's Depends and Recommends in debian/control, as one list of
# dependencies with their alternatives and versions (which differ between
# Debian releases), less the substitution variables, which the package's build
# fills in from what it links.
run_needs=$(awk '
  /^Package:/ { binary = 1 }
  /^[^ \t]/ {
    field = binary && /^(Depends|Recommends):/
    if (field) { sub(/^[A-Za-z]+:/, ""); printf "%s", (fields++ ? ", " : "") }
  }
  field { printf "%s", $0 }' "$root/debian/control" |
  sed -E 's/\$\{[^}]*\}//g; s/[[:space:]]+/ /g; s/( ?,)+/,/g; s/^[ ,]+|[ ,]+$//g')
# checks_out DEPENDENCIES: whether the installed packages satisfy them.
checks_out() {
  command -v dpkg-checkbuilddeps >/dev/null && (cd "$root" && dpkg-checkbuilddeps "$@" 2>/dev/null)
}
build_needs_met() { checks_out; }
run_needs_met() { checks_out -d "$run_needs" -c ''; }

if ((${#missing[@]} > 0)) || ! build_needs_met || ! run_needs_met; then
  if [[ $(id -u) -eq 0 ]]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
  apt_get=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=600 -y -q --no-install-recommends)
  "${apt_get[@]}" update
  if ((${#missing[@]} > 0)); then
    echo "Installing: ${missing[*]}"
    "${apt_get[@]}" install "${missing[@]}"
  fi
  if ! build_needs_met; then
    echo "Installing the build dependencies of $root/debian/control"
    "${apt_get[@]}" build-dep "$root"
  fi
  if ! run_needs_met; then
    echo "Installing what the package depends on and recommends: $run_needs"
    "${apt_get[@]}" satisfy "$run_needs"
  fi
fi

#!/usr/bin/env bash
# Builds Quillfen for 64-bit Windows on Debian: installs the cross toolchain
# when it is missing, cross-builds Qt and ICU from Debian's sources once (kept
# in a cache outside the clone), builds the programs, and makes
#   build/windows/quillfen-VERSION-win64.zip     (portable: unzip and run)
#   build/windows/quillfen-VERSION-setup.exe     (the installer)
# Options: --third-party-only stops after Qt and ICU; --no-packages stops
# after the programs and their tests are built.
# JOBS sets the parallel jobs: by default the processors it may use, at most 8.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
third_party_only=false
packages=true
for option in "$@"; do
  case $option in
    --third-party-only) third_party_only=true ;;
    --no-packages) packages=false ;;
    *)
      echo "build-windows.sh: unknown option $option" >&2
      exit 2
      ;;
  esac
done

bash "$repo/scripts/install-deps.sh" --windows

# shellcheck source=windows/debian-sources.sh
source "$repo/scripts/windows/debian-sources.sh"
# shellcheck source=windows/qt.sh
source "$repo/scripts/windows/qt.sh"
# shellcheck source=windows/icu.sh
source "$repo/scripts/windows/icu.sh"

toolchain=$repo/cmake/mingw-w64-x86_64.cmake
recipe_hash() { cat "$@" "$toolchain" | sha256sum | cut -c 1-12; }
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillfen
qt_prefix=$cache/windows-qt$qt_version-$(recipe_hash "$repo/scripts/windows/qt.sh")
icu_prefix=$cache/windows-icu$icu_version-$(recipe_hash "$repo/scripts/windows/icu.sh" \
  "$repo/scripts/windows/icu-data.txt")

# Makes PREFIX by running BUILD PACKAGE-SOURCE WORK PREFIX ARGS..., unless a
# finished one is there already.
build_once() { # name prefix package build args...
  local name=$1 prefix=$2 package=$3 build=$4
  shift 4
  [[ -f $prefix/complete ]] && return 0
  echo "Cross-building $name into $prefix"
  local started=$SECONDS work=$prefix.work
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  unpack_debian_source "$cache/sources/${package}_*.dsc" "$work/source"
  "$build" "$work/source" "$work" "$prefix" "$@"
  touch "$prefix/complete"
  rm -rf "$work"
  echo "$name built in $((SECONDS - started)) s"
}

if [[ ! -f $qt_prefix/complete || ! -f $icu_prefix/complete ]]; then
  mkdir -p "$cache/sources"
  if ! compgen -G "$cache/sources/qt6-base_$qt_version*.dsc" >/dev/null ||
    ! compgen -G "$cache/sources/icu_$icu_version*.dsc" >/dev/null; then
    fetch_debian_sources "$cache/sources" qt6-base icu
  fi
  # The two are independent: ICU's host and cross builds run beside Qt's.
  build_once "ICU $icu_version" "$icu_prefix" icu build_icu \
    "$repo/scripts/windows/icu-data.txt" "$jobs" &
  icu_job=$!
  build_once "Qt $qt_version" "$qt_prefix" qt6-base build_qt "$toolchain" "$jobs"
  wait "$icu_job"
fi
export QUILLFEN_WINDOWS_PREFIX="$qt_prefix;$icu_prefix"
if $third_party_only; then
  exit 0
fi

# Quillfen itself, with its tests (run under Wine by `ctest --preset windows`).
cmake --preset windows -DQUILLFEN_WINDOWS_PREFIX="$QUILLFEN_WINDOWS_PREFIX" >/dev/null
cmake --build --preset windows --parallel "$jobs"
if ! $packages; then
  exit 0
fi

# The folder as users get it, stripped; the portable zip of it, and the
# installer of the same files.
version=$(sed -n 's/^project(Quillfen VERSION \([0-9.]*\) .*/\1/p' "$repo/CMakeLists.txt")
out=$repo/build/windows
stage=$out/stage/quillfen-$version
rm -rf "$out/stage"
cmake --install "$out" --prefix "$stage" >/dev/null
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec $mingw_triple-strip --strip-unneeded {} +
zip_file=$out/quillfen-$version-win64.zip
rm -f "$zip_file"
(cd "$out/stage" && zip -q -r -9 "$zip_file" "quillfen-$version")
setup_file=$out/quillfen-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup_file" \
  -DICON="$out/app/quillfen.ico" -DSIZE_KB="$(du -sk "$stage" | cut -f1)" \
  "$repo/app/windows/installer.nsi"
echo "Made $zip_file ($(du -h "$zip_file" | cut -f1)) and $setup_file ($(du -h "$setup_file" | cut -f1))"

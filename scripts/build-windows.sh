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
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillfen
sources=$cache/sources

# Debian's sources, fetched once into the cache: Qt's base and its
# translations, ICU, and MinGW-w64's UI Automation headers where the
# toolchain's are a stub.
source_packages=("qt6-base $qt_version" "qt6-translations $qt_version" "icu $icu_version")
if qt_needs_uiautomation_headers; then
  source_packages+=("mingw-w64 $qt_uiautomation_headers_version")
fi
mkdir -p "$sources"
missing_sources=()
for package in "${source_packages[@]}"; do
  read -r name version <<<"$package"
  [[ -n $(debian_source_dsc "$sources" "$name" "$version") ]] || missing_sources+=("$name")
done
if ((${#missing_sources[@]} > 0)); then
  fetch_debian_sources "$sources" "${missing_sources[@]}"
fi
qt_dsc=$(debian_source_dsc "$sources" qt6-base "$qt_version")
qt_translations_dsc=$(debian_source_dsc "$sources" qt6-translations "$qt_version")
icu_dsc=$(debian_source_dsc "$sources" icu "$icu_version")
uiautomation_dsc=
if qt_needs_uiautomation_headers; then
  uiautomation_dsc=$(debian_source_dsc "$sources" mingw-w64 "$qt_uiautomation_headers_version")
fi

# A part of the cache is keyed by its recipe files, the toolchain file, the
# compilers and the Debian versions of its sources.
cache_key() { # dsc... -- recipe_file...
  {
    while [[ $1 != -- ]]; do
      [[ -z $1 ]] || debian_source_version "$1"
      shift
    done
    shift
    cat "$@" "$toolchain"
    $mingw_triple-g++-posix --version | head -n 1
    g++ --version | head -n 1
  } | sha256sum | cut -c 1-12
}
qt_prefix=$cache/windows-qt$qt_version-$(cache_key "$qt_dsc" "$qt_translations_dsc" \
  "$uiautomation_dsc" -- "$repo/scripts/windows/qt.sh")
icu_prefix=$cache/windows-icu$icu_version-$(cache_key "$icu_dsc" -- \
  "$repo/scripts/windows/icu.sh" "$repo/scripts/windows/icu-data.txt")

# Runs a step with its output in LOG; when it fails, shows the end of LOG.
logged() { # log command...
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    echo "build-windows.sh: $* failed; the end of $log:" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
}

# Makes PREFIX by running BUILD WORK PREFIX ARGS..., unless a finished one is
# there already. A failed build leaves its work folder, with its logs.
build_once() { # name prefix build args...
  local name=$1 prefix=$2 build=$3
  shift 3
  [[ -f $prefix/complete ]] && return 0
  echo "Cross-building $name into $prefix"
  local started=$SECONDS work=$prefix.work
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  "$build" "$work" "$prefix" "$@"
  touch "$prefix/complete"
  rm -rf "$work"
  echo "$name built in $((SECONDS - started)) s"
}

# Qt: its tools for this machine, then the Windows libraries, then its
# Korean words; the Windows libraries in PREFIX/windows.
qt_all() { # work prefix jobs
  local work=$1 prefix=$2 jobs=$3 include_dir=
  unpack_debian_source "$qt_dsc" "$work/qtbase"
  build_qt_host_tools "$work/qtbase" "$work" "$prefix/host" "$jobs"
  if [[ -n $uiautomation_dsc ]]; then
    unpack_debian_source "$uiautomation_dsc" "$work/mingw-w64"
    include_dir=$work/uiautomation
    mkdir -p "$include_dir"
    for header in "${qt_uiautomation_headers[@]}"; do
      cp "$work/mingw-w64/mingw-w64-headers/include/$header" "$include_dir/"
    done
  fi
  build_qt "$work/qtbase" "$work" "$prefix/windows" "$prefix/host" "$toolchain" "$jobs" \
    "$include_dir"
  unpack_debian_source "$qt_translations_dsc" "$work/qttranslations"
  build_qt_translations "$work/qttranslations" "$prefix/windows"
}
icu_all() { # work prefix jobs
  unpack_debian_source "$icu_dsc" "$1/icu"
  build_icu "$1/icu" "$1" "$2" "$repo/scripts/windows/icu-data.txt" "$3"
}

if [[ ! -f $qt_prefix/complete || ! -f $icu_prefix/complete ]]; then
  # The two are independent: ICU's host and cross builds run beside Qt's, in
  # a process group of their own, which is stopped when Qt's build fails.
  set -m
  build_once "ICU $icu_version" "$icu_prefix" icu_all "$jobs" &
  icu_job=$!
  set +m
  trap 'kill -- -$icu_job 2>/dev/null || true' EXIT
  build_once "Qt $qt_version" "$qt_prefix" qt_all "$jobs"
  wait "$icu_job"
  trap - EXIT
fi
export QUILLFEN_WINDOWS_PREFIX="$qt_prefix/windows;$icu_prefix"
if $third_party_only; then
  exit 0
fi

# Quillfen itself, with its tests (run under Wine by `ctest --preset windows`).
cmake --preset windows -DQUILLFEN_WINDOWS_PREFIX="$QUILLFEN_WINDOWS_PREFIX" \
  -DQT_HOST_PATH="$qt_prefix/host" -DQT_HOST_PATH_CMAKE_DIR="$qt_prefix/host/lib/cmake" >/dev/null
cmake --build --preset windows --parallel "$jobs"
if ! $packages; then
  exit 0
fi

# The folder as users get it, stripped; the portable zip of it, and the
# installer of the same files.
version=$(bash "$repo/scripts/project-version.sh")
out=$repo/build/windows
stage=$out/stage/quillfen-$version
rm -rf "$out/stage"
cmake --install "$out" --prefix "$stage" >/dev/null
# The toolchain's own strip, as the build found it.
strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$out/CMakeCache.txt")
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec "$strip" --strip-unneeded {} +
# Qt's DLLs are those of the recipe's release, whatever Qt this machine has.
qt_core_version=$(strings -a -el "$stage/Qt6Core.dll" | grep -A 1 -x FileVersion | tail -n 1)
if [[ $qt_core_version != "$qt_version".* ]]; then
  echo "build-windows.sh: $stage/Qt6Core.dll is Qt $qt_core_version, not $qt_version" >&2
  exit 1
fi
zip_file=$out/quillfen-$version-win64.zip
rm -f "$zip_file"
(cd "$out/stage" && zip -q -r -9 "$zip_file" "quillfen-$version")
setup_file=$out/quillfen-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup_file" \
  -DICON="$out/app/quillfen.ico" -DSIZE_KB="$(du -sk "$stage" | cut -f1)" \
  "$repo/app/windows/installer.nsi"
echo "Made $zip_file ($(du -h "$zip_file" | cut -f1)) and $setup_file ($(du -h "$setup_file" | cut -f1))"

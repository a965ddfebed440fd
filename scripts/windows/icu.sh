# How ICU is cross-built for Windows from Debian's source. Sourced by
# build-windows.sh; the hash of this file, icu-data.txt and the toolchain file
# keys ICU's part of the cache, so changing any of them builds it again.
# shellcheck shell=bash

icu_version=72.1
mingw_triple=x86_64-w64-mingw32

# ICU by its documented two-stage recipe: a build for this machine, whose
# tools the cross build runs. Its data keeps only the items in icu-data.txt.
build_icu() { # source_dir work_dir prefix data_list jobs
  local source=$1/source work=$2 prefix=$3 data_list=$4 jobs=$5
  local archive=$source/data/in/icudt${icu_version%%.*}l.dat
  local item
  icupkg -l "$archive" | sort >"$work/icu-data-all.txt"
  grep -v '^#' "$data_list" | grep . | sort >"$work/icu-data-keep.txt"
  comm -23 "$work/icu-data-all.txt" "$work/icu-data-keep.txt" >"$work/icu-data-remove.txt"
  while read -r item; do
    if ! grep -qxF "$item" "$work/icu-data-all.txt"; then
      echo "build-windows.sh: ICU's data has no $item" >&2
      return 1
    fi
  done <"$work/icu-data-keep.txt"
  icupkg -r "$work/icu-data-remove.txt" "$archive"

  mkdir -p "$work/icu-host" "$work/icu-windows"
  (cd "$work/icu-host" && "$source/configure" --disable-tests --disable-samples --disable-extras \
    --disable-layoutex --disable-icuio >/dev/null && make -j"$jobs" >/dev/null)
  (cd "$work/icu-windows" &&
    CC=$mingw_triple-gcc-posix CXX=$mingw_triple-g++-posix \
      CFLAGS=-O2 CXXFLAGS="-O2 -std=c++17" \
      "$source/configure" --host=$mingw_triple --with-cross-build="$work/icu-host" \
      --prefix="$prefix" --disable-tests --disable-samples --disable-extras \
      --disable-layoutex --disable-tools --disable-icuio >/dev/null &&
    make -j"$jobs" >/dev/null && make install >/dev/null)
}


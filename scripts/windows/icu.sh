# How ICU is cross-built for Windows from Debian's source. Sourced by
# build-windows.sh; the hash of this file, icu-data.txt, the toolchain file,
# the compilers' versions and the Debian version of the source key ICU's part
# of the cache, so changing any of them builds it again.
# shellcheck shell=bash

icu_version=76.1
mingw_triple=x86_64-w64-mingw32

# ICU by its documented two-stage recipe: a build for this machine, whose
# tools the cross build runs. Its data keeps only the items in icu-data.txt.
# GNU C++: ICU undefines __STRICT_ANSI__ for MinGW, after which the strict
# -std=c++17 of g++ 14 no longer knows the literal suffixes of its headers.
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
  (cd "$work/icu-host" &&
    logged "$work/icu-host-configure.log" "$source/configure" --disable-tests \
      --disable-samples --disable-extras --disable-layoutex --disable-icuio &&
    logged "$work/icu-host-build.log" make -j"$jobs")
  (cd "$work/icu-windows" &&
    logged "$work/icu-configure.log" env CC=$mingw_triple-gcc-posix \
      CXX=$mingw_triple-g++-posix CFLAGS=-O2 CXXFLAGS="-O2 -std=gnu++17" \
      "$source/configure" --host=$mingw_triple --with-cross-build="$work/icu-host" \
      --prefix="$prefix" --disable-tests --disable-samples --disable-extras \
      --disable-layoutex --disable-tools --disable-icuio &&
    logged "$work/icu-build.log" make -j"$jobs" &&
    logged "$work/icu-install.log" make install)
}


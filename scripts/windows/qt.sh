# How Qt is cross-built for Windows from Debian's source. Sourced by
# build-windows.sh; the hash of this file and the toolchain file keys Qt's
# part of the cache, so changing either builds it again.
# shellcheck shell=bash

qt_version=6.4.2

# Qt's Core, Gui and Widgets with the windows platform plugin and the styles,
# and Test for the window's tests: nothing else that Quillfen does not use.
build_qt() { # source_dir work_dir prefix toolchain_file jobs
  local source=$1 work=$2 prefix=$3 toolchain=$4 jobs=$5
  cmake -S "$source" -B "$work/qt-windows" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_testlib=ON -DFEATURE_icu=OFF \
    -DFEATURE_directwrite3=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF >"$work/qt-configure.log"
  cmake --build "$work/qt-windows" --parallel "$jobs" >"$work/qt-build.log"
  cmake --install "$work/qt-windows" >/dev/null
}

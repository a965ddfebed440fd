# How Qt is cross-built for Windows from Debian's source. Sourced by
# build-windows.sh; the hash of this file, the toolchain file, the compilers'
# versions and the Debian versions of the sources key Qt's part of the cache,
# so changing any of them builds it again.
# shellcheck shell=bash

qt_version=6.8.2
# MinGW-w64 before version 12 has only a stub of the UI Automation headers,
# which Qt's windows platform plugin includes: then those of Debian 13's
# MinGW-w64 source are put before the toolchain's.
qt_uiautomation_headers_version=12.0.0
qt_uiautomation_headers=(uiautomation.h uiautomationclient.h uiautomationcore.h uiautomationcoreapi.h)

qt_needs_uiautomation_headers() {
  local headers
  headers=$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)
  dpkg --compare-versions "$headers" lt "$qt_uiautomation_headers_version"
}

# Qt's tools for this machine (moc, rcc, uic...), of the same source as the
# Windows libraries: the cross build and Quillfen's build run them. They need
# Qt's core only. Whatever the release's own Qt is, it is left alone.
build_qt_host_tools() { # source_dir work_dir prefix jobs
  local source=$1 work=$2 prefix=$3 jobs=$4
  logged "$work/qt-host-configure.log" cmake -S "$source" -B "$work/qt-host" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_gui=OFF -DFEATURE_widgets=OFF -DFEATURE_qmake=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_icu=OFF -DFEATURE_glib=OFF
  logged "$work/qt-host-build.log" cmake --build "$work/qt-host" --parallel "$jobs"
  logged "$work/qt-host-install.log" cmake --install "$work/qt-host"
}

# Qt's Core, Gui and Widgets with the windows platform plugin and the styles,
# and Test for the window's tests: nothing else that Quillfen does not use.
# Qt turns on -fstack-clash-protection by itself, on which MinGW-w64's g++ 12
# stops with an internal compiler error (Windows probes the stack of large
# frames itself); it compiles with -fstack-protector-strong, and the same flag
# when linking brings in libssp, which MinGW-w64's runtime before version 11
# does not provide.
build_qt() { # source_dir work_dir prefix host_prefix toolchain_file jobs include_dir
  local source=$1 work=$2 prefix=$3 host=$4 toolchain=$5 jobs=$6 include_dir=$7
  logged "$work/qt-configure.log" cmake -S "$source" -B "$work/qt-windows" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH="$host" -DQT_HOST_PATH_CMAKE_DIR="$host/lib/cmake" \
    -DQT_EXTRA_INCLUDEPATHS="$include_dir" \
    -DCMAKE_SHARED_LINKER_FLAGS=-fstack-protector-strong \
    -DCMAKE_EXE_LINKER_FLAGS=-fstack-protector-strong \
    -DCMAKE_MODULE_LINKER_FLAGS=-fstack-protector-strong \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_qmake=OFF -DFEATURE_stack_clash_protection=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_testlib=ON -DFEATURE_icu=OFF \
    -DFEATURE_directwrite3=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF
  logged "$work/qt-build.log" cmake --build "$work/qt-windows" --parallel "$jobs"
  logged "$work/qt-install.log" cmake --install "$work/qt-windows"
}

# Qt's own words in Korean (its dialogs' buttons, the file chooser's), from
# the translations of the same Qt release.
build_qt_translations() { # translations_source_dir prefix
  mkdir -p "$2/translations"
  /usr/lib/qt6/bin/lrelease -silent "$1/translations/qtbase_ko.ts" \
    -qm "$2/translations/qtbase_ko.qm"
}

# Cross-building for 64-bit Windows with Debian's MinGW-w64 toolchain.
# The -posix compilers are named on purpose: the unsuffixed ones use the
# win32 thread model, which has no std::thread in g++ 12.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

# Libraries and headers come from the toolchain and from the cross-built Qt and
# ICU (their prefixes in QUILLFEN_WINDOWS_PREFIX, from the environment the
# first time, kept in the cache); programs from the build machine.
if(DEFINED ENV{QUILLFEN_WINDOWS_PREFIX})
  set(QUILLFEN_WINDOWS_PREFIX "$ENV{QUILLFEN_WINDOWS_PREFIX}" CACHE STRING
    "The prefixes of the cross-built Qt and ICU" FORCE)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple} ${QUILLFEN_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The hardening that distributions build programs with, for every build:
# position-independent executables, read-only relocations bound at start-up,
# checked string and memory functions, and stack protection.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES CXX)

foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "have${flag}" have_flag)
  check_cxx_compiler_flag(${flag} ${have_flag})
  if(${have_flag})
    add_compile_options(${flag})
  endif()
endforeach()

# The checked functions need the optimiser; a debug build would only warn.
# Whatever level the environment's flags set is replaced, not redefined.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")

add_link_options(-Wl,-z,relro -Wl,-z,now)

# The hardening that distributions build programs with, for every build:
# position-independent executables, read-only relocations bound at start-up,
# checked string and memory functions, and stack protection. For Windows
# (MinGW-w64) its equivalents.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES CXX)

# MinGW-w64's g++ 12 accepts -fstack-clash-protection and then stops with an
# internal compiler error on code with exceptions; Windows probes the stack
# of large frames itself.
set(hardening_flags -fstack-protector-strong -fcf-protection)
if(NOT WIN32)
  list(APPEND hardening_flags -fstack-clash-protection)
endif()
foreach(flag IN LISTS hardening_flags)
  string(MAKE_C_IDENTIFIER "have${flag}" have_flag)
  check_cxx_compiler_flag(${flag} ${have_flag})
  if(${have_flag})
    add_compile_options(${flag})
  endif()
endforeach()

# The checked functions need the optimiser; a debug build would only warn.
# Whatever level the environment's flags set is replaced, not redefined.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")

if(WIN32)
  # MinGW-w64's checked functions and stack protector live in libssp. The PE
  # linker has no relro: address space randomisation with 64-bit entropy and
  # no execution of data instead.
  add_link_options(-Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va)
  link_libraries(ssp)
else()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

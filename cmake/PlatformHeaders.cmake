# The operating system is spoken to in core/system only: no other source of
# the program may include a POSIX or Windows header.
set(quillfen_platform_header_pattern
  "^#include <(sys/|fcntl\\.h|unistd\\.h|dirent\\.h|poll\\.h|pthread\\.h|sched\\.h|linux/|io\\.h|windows\\.h|winbase\\.h|bcrypt\\.h|shellapi\\.h|shlobj\\.h)")

function(quillfen_check_no_platform_headers)
  foreach(path IN LISTS ARGN)
    file(STRINGS ${path} platform_headers REGEX "${quillfen_platform_header_pattern}")
    if(platform_headers)
      message(FATAL_ERROR "${path} includes ${platform_headers}: only core/system/ may")
    endif()
  endforeach()
endfunction()

# Every source of the folders `folders` of the project and below them.
function(quillfen_check_folders_for_platform_headers)
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE sources ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    quillfen_check_no_platform_headers(${sources})
  endforeach()
endfunction()

# The operating system is spoken to in core/system only: no other source of
# the program may include a POSIX or Windows header.
set(quillfen_platform_header_pattern
  "^#include <(sys/|fcntl\\.h|unistd\\.h|dirent\\.h|poll\\.h|pthread\\.h|sched\\.h|linux/|io\\.h|windows\\.h|winbase\\.h|bcrypt\\.h|shellapi\\.h|shlobj\\.h)")

# Stops the configuration at the first of the files after `rule` that has
# an include line matching `pattern`, naming it and `rule`.
function(quillfen_refuse_includes pattern rule)
  foreach(path IN LISTS ARGN)
    file(STRINGS ${path} refused REGEX "${pattern}")
    if(refused)
      message(FATAL_ERROR "${path} includes ${refused}: ${rule}")
    endif()
  endforeach()
endfunction()

function(quillfen_check_no_platform_headers)
  quillfen_refuse_includes("${quillfen_platform_header_pattern}" "only core/system/ may" ${ARGN})
endfunction()

# Every source of the folders `folders` of the project and below them.
function(quillfen_check_folders_for_platform_headers)
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE sources ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    quillfen_check_no_platform_headers(${sources})
  endforeach()
endfunction()

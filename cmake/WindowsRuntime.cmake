# For the Windows build: the DLLs that its programs need beside them (the
# MinGW-w64 runtime, Qt's and ICU's), and Wine to run the tests with, on
# their folders.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE stdcxx_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(compiler_runtime_dir ${stdcxx_dll} DIRECTORY)
# The toolchain's triple is its file's (cmake/mingw-w64-x86_64.cmake).
find_file(WINPTHREAD_DLL libwinpthread-1.dll PATHS /usr/${mingw_triple}/lib NO_DEFAULT_PATH
  REQUIRED)
set(QUILLFEN_RUNTIME_DLLS ${compiler_runtime_dir}/libstdc++-6.dll
  ${compiler_runtime_dir}/libgcc_s_seh-1.dll ${compiler_runtime_dir}/libssp-0.dll
  ${WINPTHREAD_DLL})

set(windows_dll_dirs ${compiler_runtime_dir} /usr/${mingw_triple}/lib)
set(QUILLFEN_QT_PLUGIN_DIR "")
foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
  if(IS_DIRECTORY ${root}/bin)
    list(APPEND windows_dll_dirs ${root}/bin)
  endif()
  if(IS_DIRECTORY ${root}/plugins/platforms)
    set(QUILLFEN_QT_PLUGIN_DIR ${root}/plugins)
  endif()
endforeach()
list(JOIN windows_dll_dirs ":" QUILLFEN_WINDOWS_DLL_DIRS)

find_program(WINE_PROGRAM wine REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/tests/windows/wine.sh.in ${PROJECT_BINARY_DIR}/wine.sh @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
  WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine.sh)

# The Windows programs: quillfen.exe for the console, quillfen-window.exe
# without one; each with the icon, a VERSIONINFO and the manifest. Installed
# as one folder that runs as it is (the portable zip, the installer's files):
# the programs, the DLLs they load, Qt's plugins and translations, qt.conf.
set_target_properties(quillfen_window PROPERTIES WIN32_EXECUTABLE TRUE)

find_program(MAGICK_CONVERT convert REQUIRED)
set(icon_ico ${CMAKE_CURRENT_BINARY_DIR}/quillfen.ico)
set(icon_ico_pngs)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND icon_ico_pngs ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/${icon_name}.png)
endforeach()
add_custom_command(OUTPUT ${icon_ico}
  COMMAND ${MAGICK_CONVERT} ${icon_ico_pngs} ${icon_ico}
  DEPENDS ${icon_ico_pngs}
  COMMENT "Putting the icon's sizes into quillfen.ico")

set(QUILLFEN_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(QUILLFEN_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(QUILLFEN_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/quillfen.manifest)
configure_file(windows/quillfen.manifest ${QUILLFEN_MANIFEST} @ONLY)
set(QUILLFEN_ICO ${icon_ico})
foreach(target quillfen quillfen_window)
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  set(QUILLFEN_RC_FILE_NAME ${output_name}.exe)
  if(target STREQUAL quillfen)
    set(QUILLFEN_RC_DESCRIPTION "Quillfen: the lines of one text file that another lacks (command line)")
  else()
    set(QUILLFEN_RC_DESCRIPTION "Quillfen: the lines of one text file that another lacks")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(windows/quillfen.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${icon_ico};${QUILLFEN_MANIFEST}")
  target_sources(${target} PRIVATE ${rc})
endforeach()

# The folder as users get it.
set(qt_root ${QUILLFEN_QT_PLUGIN_DIR}/..)
install(TARGETS quillfen quillfen_window RUNTIME DESTINATION .)
install(FILES ${QUILLFEN_RUNTIME_DLLS} DESTINATION .)
foreach(library Qt6::Core Qt6::Gui Qt6::Widgets)
  install(IMPORTED_RUNTIME_ARTIFACTS ${library} RUNTIME DESTINATION . LIBRARY DESTINATION .)
endforeach()
get_filename_component(icu_bin ${ICU_INCLUDE_DIR}/../bin ABSOLUTE)
string(REGEX MATCH "^[0-9]+" icu_major ${ICU_VERSION})
install(FILES ${icu_bin}/icuuc${icu_major}.dll ${icu_bin}/icudt${icu_major}.dll DESTINATION .)
install(FILES ${QUILLFEN_QT_PLUGIN_DIR}/platforms/qwindows.dll DESTINATION plugins/platforms)
# The Windows styles (the plugin's name changes between Qt releases).
file(GLOB style_plugins ${QUILLFEN_QT_PLUGIN_DIR}/styles/*.dll)
if(NOT style_plugins)
  message(FATAL_ERROR "No style plugin in ${QUILLFEN_QT_PLUGIN_DIR}/styles")
endif()
install(FILES ${style_plugins} DESTINATION plugins/styles)
install(FILES windows/qt.conf DESTINATION .)
# Qt's own words in Korean (its dialogs' buttons, the file chooser's), made
# from the same Qt release's translations as the DLLs.
install(FILES ${qt_root}/translations/qtbase_ko.qm DESTINATION translations)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
configure_file(windows/README-Windows.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY
  NEWLINE_STYLE WIN32)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

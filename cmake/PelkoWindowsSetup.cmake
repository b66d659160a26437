# The setup program pelko-scope-4.7-setup.exe (target pelko-setup, part of the build): what
# cmake --install puts in a folder, packed by NSIS (cmake/pelko-setup.nsi.in). Its lists of
# files to install and to remove are made here from the same lists as the install rules.

find_program(PELKO_MAKENSIS makensis REQUIRED)
set(PELKO_SETUP_FILE ${CMAKE_BINARY_DIR}/pelko-scope-${PROJECT_VERSION}-setup.exe)
set(stage ${CMAKE_BINARY_DIR}/setup-stage)

# Every file the setup program installs, relative to its folder.
set(files PelkoScope.exe pelko-cli.exe pelko-factory-password.exe PelkoV47.uir
  system-wide-install)
foreach(dll IN LISTS PELKO_WIN_DLLS)
  list(APPEND files ${dll}.dll)
endforeach()
foreach(plugin IN LISTS PELKO_WIN_PLUGINS)
  list(APPEND files ${plugin}.dll)
endforeach()

set(PELKO_SETUP_FILES)
set(PELKO_UNINSTALL_FILES)
set(folders)
foreach(file IN LISTS files)
  get_filename_component(folder ${file} DIRECTORY)
  string(REPLACE "/" "\\" native ${file})
  string(REPLACE "/" "\\" native_folder "${folder}")
  if(folder)
    list(APPEND folders ${native_folder})
    string(APPEND PELKO_SETUP_FILES "  SetOutPath \"$INSTDIR\\${native_folder}\"\n")
  else()
    string(APPEND PELKO_SETUP_FILES "  SetOutPath \"$INSTDIR\"\n")
  endif()
  string(APPEND PELKO_SETUP_FILES "  File \"${stage}/${file}\"\n")
  string(APPEND PELKO_UNINSTALL_FILES "  Delete \"$INSTDIR\\${native}\"\n")
endforeach()
string(APPEND PELKO_SETUP_FILES "  SetOutPath \"$INSTDIR\"")
list(REMOVE_DUPLICATES folders)
set(PELKO_UNINSTALL_FOLDERS)
foreach(folder IN LISTS folders)
  string(APPEND PELKO_UNINSTALL_FOLDERS "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/cmake/pelko-setup.nsi.in ${CMAKE_BINARY_DIR}/pelko-setup.nsi
  @ONLY)
add_custom_command(OUTPUT ${PELKO_SETUP_FILE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${stage}
  COMMAND ${PELKO_MAKENSIS} -V2 ${CMAKE_BINARY_DIR}/pelko-setup.nsi
  DEPENDS PelkoScope pelko-cli pelko-factory-password ${CMAKE_BINARY_DIR}/pelko-setup.nsi
    ${PROJECT_SOURCE_DIR}/app/PelkoV47.uir
  COMMENT "Packing the setup program ${PELKO_SETUP_FILE}"
  VERBATIM)
add_custom_target(pelko-setup ALL DEPENDS ${PELKO_SETUP_FILE})

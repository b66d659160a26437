# What the Windows programs load besides themselves, copied from the tool chain beside them
# into bin/ (a cross build has no windeployqt): Qt's DLLs and the plugins they use, the
# mingw run-time, OpenSSL and libmosquitto. The same files go into the setup program.

set(PELKO_WIN_DLLS
  Qt6Core Qt6Gui Qt6Widgets Qt6Network Qt6SerialPort
  libstdc++-6 libgcc_s_seh-1 libwinpthread-1
  libmosquitto libcrypto-3-x64 libssl-3-x64)
# Qt looks for its plugins in folders beside the program.
set(PELKO_WIN_PLUGINS platforms/qwindows styles/qwindowsvistastyle)

set(PELKO_WIN_RUNTIME_FILES)
foreach(dll IN LISTS PELKO_WIN_DLLS)
  set(file ${PELKO_WIN_TOOLCHAIN}/bin/${dll}.dll)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: build the tool chain with "
      "scripts/build-win-toolchain.sh and give its directory as PELKO_WIN_TOOLCHAIN")
  endif()
  file(COPY ${file} DESTINATION ${CMAKE_BINARY_DIR}/bin)
  list(APPEND PELKO_WIN_RUNTIME_FILES ${file})
endforeach()
foreach(plugin IN LISTS PELKO_WIN_PLUGINS)
  set(file ${PELKO_WIN_TOOLCHAIN}/plugins/${plugin}.dll)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing from the tool chain")
  endif()
  get_filename_component(folder ${plugin} DIRECTORY)
  file(COPY ${file} DESTINATION ${CMAKE_BINARY_DIR}/bin/${folder})
  install(FILES ${file} DESTINATION ${folder})
endforeach()

install(TARGETS PelkoScope pelko-cli pelko-factory-password RUNTIME DESTINATION .)
install(FILES ${PELKO_WIN_RUNTIME_FILES} ${PROJECT_SOURCE_DIR}/app/PelkoV47.uir DESTINATION .)
# The mark of an install for all users (program/programdir.h): each user's settings live in
# %APPDATA%\PelkoScope, the factory password in %ProgramData%\PelkoScope.
file(WRITE ${CMAKE_BINARY_DIR}/system-wide-install
  "PelkoScope and pelko-cli in this folder are installed for all users: each user's\r\n"
  "settings live in %APPDATA%\\PelkoScope, never here, and the factory password in\r\n"
  "%ProgramData%\\PelkoScope\\factory-password (set by pelko-factory-password --system\r\n"
  "from a command prompt run as administrator).\r\n")
install(FILES ${CMAKE_BINARY_DIR}/system-wide-install DESTINATION .)

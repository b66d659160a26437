# Installation and the Debian package (cpack -G DEB).
#
# The program, the command-line tool, the simulator and the factory password command live
# in /usr/lib/pelko-scope with the panel file beside them; /usr/bin (and /usr/sbin for the
# command root runs) holds links to them. Each program finds its files beside its real path
# and keeps its settings in the user's configuration directory (~/.config/PelkoScope), as
# the file system-wide-install beside it tells; the factory password is then read only
# from /etc/pelko/factory-password. The README and the guides it links to go to
# /usr/share/doc/pelko-scope with the same relative paths, so its links work there.
#
# Packaging takes what is built: build first (cmake --build build), then
# cmake --build build --target package, or cpack -G DEB in the build directory.

set(PELKO_LIBEXEC_DIR lib/pelko-scope)

install(TARGETS PelkoScope pelko-cli pelko-sim pelko-factory-password pelko-dashboard
  RUNTIME DESTINATION ${PELKO_LIBEXEC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/app/PelkoV47.uir DESTINATION ${PELKO_LIBEXEC_DIR})
# The mark of an install for all users (program/programdir.h): the programs keep their
# settings in each user's configuration directory, also when root, who could write here.
file(WRITE ${CMAKE_BINARY_DIR}/system-wide-install
  "PelkoScope and pelko-cli in this directory are installed for all users: each user's\n"
  "settings live in ~/.config/PelkoScope, never here, and the factory password in\n"
  "/etc/pelko/factory-password (set by pelko-factory-password --system as root).\n")
install(FILES ${CMAKE_BINARY_DIR}/system-wide-install DESTINATION ${PELKO_LIBEXEC_DIR})

# Relative links, so that the tree works wherever it is unpacked.
set(PELKO_LINK_DIR ${CMAKE_BINARY_DIR}/package-links)
file(MAKE_DIRECTORY ${PELKO_LINK_DIR})
foreach(pair "pelko-scope=PelkoScope=bin" "pelko-cli=pelko-cli=bin" "pelko-sim=pelko-sim=bin"
    "pelko-factory-password=pelko-factory-password=sbin" "pelko-dashboard=pelko-dashboard=bin")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 target)
  list(GET pair 2 where)
  file(MAKE_DIRECTORY ${PELKO_LINK_DIR}/${where})
  file(CREATE_LINK ../${PELKO_LIBEXEC_DIR}/${target} ${PELKO_LINK_DIR}/${where}/${name} SYMBOLIC)
  install(FILES ${PELKO_LINK_DIR}/${where}/${name} DESTINATION ${where})
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/branding/pelko-scope.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/branding/pelko-scope.svg
  DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION share/doc/pelko-scope)
file(GLOB PELKO_GUIDES ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${PELKO_GUIDES} DESTINATION share/doc/pelko-scope/docs)
# pelko-publish@NAME: one sensor's frames to the MQTT broker, settings in
# /etc/pelko/NAME.conf as the example shows.
install(FILES "${PROJECT_SOURCE_DIR}/cli/systemd/pelko-publish@.service"
  DESTINATION lib/systemd/system)
install(FILES ${PROJECT_SOURCE_DIR}/cli/systemd/pelko-publish.conf.example
  DESTINATION share/doc/pelko-scope/examples)
# pelko-dashboard: the plant overview, settings in /etc/pelko/dashboard.conf.
install(FILES ${PROJECT_SOURCE_DIR}/dashboard/systemd/pelko-dashboard.service
  DESTINATION lib/systemd/system)
install(FILES ${PROJECT_SOURCE_DIR}/dashboard/systemd/pelko-dashboard.conf.example
  DESTINATION share/doc/pelko-scope/examples)

# Packaging installs what is built and builds nothing itself (the package test must not
# rebuild the binaries other tests are running).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(PELKO_PACKAGE_MAINTAINER "PELKO-Scope maintainers" CACHE STRING
  "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelko-scope)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "operator program for the PELKO optical gloss sensor")
set(CPACK_PACKAGE_DESCRIPTION
  "PELKO-Scope connects to one PELKO gloss sensor over RS-232 or TCP: it checks the\n\
connection, reads and writes the sensor's parameter set, shows live values with tolerance bands,\n\
teaches reference vectors, shows the profile of the last piece, calibrates the sensor,\n\
records data frames and monitors the gloss of passing parts.\n\
Also pelko-cli, to script the sensor from a shell and publish its frames to an MQTT\n\
broker (one systemd service per sensor, pelko-publish@NAME), pelko-dashboard, every\n\
publishing sensor of the plant live in a browser (pelko-dashboard.service), and\n\
pelko-sim, a simulated sensor.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELKO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt 6 run-time packages (and the C++ run time) the binaries link, as dpkg-shlibdeps
# finds them; the X11 platform plugin comes with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, so not found by dpkg-shlibdeps: the chart library pelko-dashboard serves
# from where Debian installs it.
# The dashboard's history: Qt SQL's drivers are plugins, which the shared-library scan
# does not see; SQLite is the default, PostgreSQL for a plant that chooses it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libjs-chart.js, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt6sql6-psql")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

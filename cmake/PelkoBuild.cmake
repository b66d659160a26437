# How the project is compiled and linked, kept fast for a clean build on a small machine.
#
# - Precompiled headers: the Qt and standard headers that nearly every file includes are
#   compiled once (pelko_pch_qt) and reused by every target that links Qt; the tests reuse
#   a second one that adds GoogleTest (pelko_pch_tests). A target opts out with the
#   DISABLE_PRECOMPILE_HEADERS property. PELKO_PCH=OFF checks that every file still
#   includes what it uses.
# - Unity builds (PELKO_UNITY_BUILD) compile up to eight files of a target as one, so the
#   headers are read once per batch. Names local to a file (anonymous namespace) must
#   therefore be unique within its target.
# - lld links when the compiler accepts it (PELKO_LLD).
#
# Every target of the project calls pelko_target_settings(); the header reuse is decided at
# the end of the configure step, when every target knows what it links.

option(PELKO_LLD "Link with lld when the compiler accepts it" ON)

# Precompiled headers and unity batches save most in a clean build. With a compiler
# launcher (ccache) the objects of an earlier build are reused instead: the headers would
# change every compile line and a batch is compiled again whenever one of its files
# changes, so both are off by default there; they can be switched on (ccache handles the
# headers with sloppiness pch_defines,time_macros).
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(pelko_clean_build_default OFF)
else()
  set(pelko_clean_build_default ON)
endif()
option(PELKO_PCH "Reuse precompiled Qt and GoogleTest headers" ${pelko_clean_build_default})
option(PELKO_UNITY_BUILD "Compile the files of a target in batches" ${pelko_clean_build_default})
set(CMAKE_UNITY_BUILD ${PELKO_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)

if(PELKO_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld PELKO_HAVE_LLD)
  if(PELKO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# The headers compiled once. Only headers whose content does not depend on which Qt modules a
# target links (QtTest does: it looks for QT_WIDGETS_LIB and the like), because every user of
# a precompiled header must be compiled with the same definitions as its owner.
set(PELKO_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <memory> <optional> <span>
  <string> <vector>
  <QByteArray> <QCoreApplication> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash>
  <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QMap> <QObject> <QPointer> <QSet>
  <QString> <QStringList> <QTemporaryDir> <QTimer>
  <QTcpServer> <QTcpSocket> <QSerialPort>
  <QImage> <QPainter>
  <QApplication> <QCheckBox> <QComboBox> <QLabel> <QLineEdit> <QPushButton> <QWidget>)

# Owners of the precompiled headers: Qt Core's definitions only, the other modules' include
# directories without their definitions, so that a target linking any set of Qt modules can
# reuse them.
function(pelko_add_pch_owner name)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/${name}.cpp
    CONTENT "// Compiles the precompiled headers of the project; holds no code.\n")
  add_library(${name} STATIC ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE Qt6::Core ${ARGN})
  foreach(module Gui Widgets Network SerialPort)
    target_include_directories(${name} SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_precompile_headers(${name} PRIVATE ${PELKO_PCH_HEADERS} ${PELKO_PCH_EXTRA_HEADERS})
  pelko_compile_flags(${name})
endfunction()

# Whether a target reaches one of the given libraries through what it links.
function(pelko_links_any result target)
  set(todo ${target})
  set(seen)
  while(todo)
    list(POP_FRONT todo current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current IN_LIST ARGN)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${current})
      get_target_property(imported ${current} IMPORTED)
      if(imported)
        continue()
      endif()
      get_target_property(type ${current} TYPE)
      set(links)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${current} LINK_LIBRARIES)
        if(direct)
          list(APPEND links ${direct})
        endif()
      endif()
      get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND links ${interface})
      endif()
      foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        if(NOT link MATCHES "^\\$<")
          list(APPEND todo ${link})
        endif()
      endforeach()
    endif()
  endwhile()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# Called once at the end of the configure step. The owners must exist before a target
# names them.
function(pelko_reuse_precompiled_headers)
  if(NOT PELKO_PCH)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY PELKO_TARGETS)
  set(qtUsers)
  set(testUsers)
  foreach(target IN LISTS targets)
    get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
    if(disabled)
      continue()
    endif()
    pelko_links_any(usesQt ${target} Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network
      Qt6::SerialPort Qt6::Test)
    if(NOT usesQt)
      continue()
    endif()
    pelko_links_any(usesTest ${target} GTest::gtest GTest::gtest_main GTest::GTest
      GTest::Main)
    if(usesTest)
      list(APPEND testUsers ${target})
    else()
      list(APPEND qtUsers ${target})
    endif()
  endforeach()
  if(qtUsers)
    pelko_add_pch_owner(pelko_pch_qt)
    set_target_properties(${qtUsers} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM pelko_pch_qt)
  endif()
  if(testUsers)
    set(PELKO_PCH_EXTRA_HEADERS <gtest/gtest.h>)
    pelko_add_pch_owner(pelko_pch_tests GTest::gtest)
    set_target_properties(${testUsers} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM pelko_pch_tests)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL pelko_reuse_precompiled_headers)

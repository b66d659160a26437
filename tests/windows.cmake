# The tests of the Windows build, run on Linux under wine64 (CMAKE_CROSSCOMPILING_EMULATOR,
# scripts/wine-run.sh) in a Wine prefix of their own: made in a temporary directory by the
# first test (wine_prefix_start) and removed, with its wineserver ended, by the last
# (wine_prefix_stop).
#
# - The pure parts' tests (codec, parameters, calibration maths, statistics, files) as
#   Windows programs, one CTest test per executable.
# - PelkoScope on Xvfb against the Linux simulator over TCP, pelko-cli against the
#   simulator and a Linux mosquitto, the setup program installed and removed silently
#   (tests/wine/, scripts in Python). They need the Linux build's pelko-sim: PELKO_LINUX_BIN.
# - Serial lines are not tested under Wine: wine_serial_reception says why.

set(PELKO_LINUX_BIN "" CACHE PATH "bin/ of the Linux build (pelko-sim for the tests under Wine)")
set(PELKO_WINE_RUN ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)
set(PELKO_WINE_PREFIX_FILE ${CMAKE_BINARY_DIR}/wine-prefix-path)
find_package(Python3 3.8 REQUIRED COMPONENTS Interpreter)

add_library(pelko_testmain_core STATIC ${PROJECT_SOURCE_DIR}/tests/testmain_core.cpp)
target_link_libraries(pelko_testmain_core PUBLIC pelko_scriptedpopups Qt6::Core GTest::gtest)
pelko_target_settings(pelko_testmain_core)
add_library(pelko_testfs STATIC ${PROJECT_SOURCE_DIR}/tests/fulldisk_${PELKO_PLATFORM}.cpp
  ${PROJECT_SOURCE_DIR}/tests/pipeends_${PELKO_PLATFORM}.cpp)
target_link_libraries(pelko_testfs PUBLIC GTest::gtest)
pelko_target_settings(pelko_testfs)

add_test(NAME wine_prefix_start
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh start ${PELKO_WINE_PREFIX_FILE})
add_test(NAME wine_prefix_stop
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh stop ${PELKO_WINE_PREFIX_FILE})
set_tests_properties(wine_prefix_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 180 LABELS wine)
set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60 LABELS wine)

# A test under Wine: the Wine prefix of the run, its time-out and label.
function(pelko_wine_test_properties name timeout)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT ${timeout}
    LABELS wine ENVIRONMENT "PELKO_WINE_PREFIX_FILE=${PELKO_WINE_PREFIX_FILE}")
endfunction()

# One test executable of pure parts, run whole as one CTest test (every start of a Windows
# program under Wine costs a good part of a second).
function(pelko_add_wine_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "LIBRARIES;SOURCES")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  list(TRANSFORM arg_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/tests/)
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} pelko_testfs pelko_testmain_core
    GTest::gtest)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${PELKO_WINE_RUN})
  pelko_target_settings(${name})
  add_test(NAME wine_${name} COMMAND ${name} --gtest_brief=1)
  pelko_wine_test_properties(wine_${name} ${arg_TIMEOUT})
endfunction()

pelko_add_wine_tests(test_codec LIBRARIES pelko_link
  SOURCES
    codec/addresslist_test.cpp
    codec/autosendreader_test.cpp
    codec/comsettings_test.cpp
    codec/frame_test.cpp
    link/comports_test.cpp)
pelko_add_wine_tests(test_params LIBRARIES pelko_params
  SOURCES
    params/conversions_test.cpp
    params/paramfile_test.cpp)
pelko_add_wine_tests(test_calibmath LIBRARIES pelko_calibmath
  SOURCES
    calibration/table_test.cpp
    calibration/gridfile_test.cpp
    calibration/systemfile_test.cpp)
pelko_add_wine_tests(test_statistics LIBRARIES pelko_monitor
  SOURCES
    monitor/statistics_test.cpp)
pelko_add_wine_tests(test_files LIBRARIES pelko_recordfile pelko_cli
  SOURCES
    recorder/recordfile_test.cpp
    recorder/disksync_test.cpp
    cli/diskqueue_test.cpp
    cli/output_test.cpp)

# Serial reception cannot be tested under Wine: the test says why and skips.
add_test(NAME wine_serial_reception COMMAND ${CMAKE_COMMAND} -E echo
  "Skipped: serial reception does not work under Wine 8 (QSerialPort's WaitCommEvent blocks "
  "the thread, and on a pseudo-terminal Wine cancels the wait); the serial line is "
  "compiled for Windows and tested on Linux only.")
set_tests_properties(wine_serial_reception PROPERTIES SKIP_REGULAR_EXPRESSION "Skipped:"
  TIMEOUT 10 LABELS wine)

# The Windows programs against the Linux simulator (and broker), and the setup program.
if(PELKO_LINUX_BIN)
  foreach(test cli pelkoscope)
    add_test(NAME wine_${test}
      COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tests/wine/${test}_test.py
        ${CMAKE_BINARY_DIR}/bin ${PELKO_LINUX_BIN})
  endforeach()
  pelko_wine_test_properties(wine_cli 240)
  pelko_wine_test_properties(wine_pelkoscope 300)
  add_test(NAME wine_setup
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tests/wine/setup_test.py
      ${PELKO_SETUP_FILE} ${PELKO_LINUX_BIN})
  pelko_wine_test_properties(wine_setup 300)
  # The setup test installs into the prefix's Program Files and removes it again; the
  # programs' tests run from the build's folders. Both read the prefix's AppData.
  set_tests_properties(wine_setup PROPERTIES RUN_SERIAL ON)
endif()

# One test executable per area of the program (each links Qt, and every link costs time).
#
#   pelko_add_tests(<executable> [WIDGETS | PURE] [TIMEOUT <seconds>]
#     LIBRARIES <what the tests exercise>...
#     [DEFINITIONS <name=value>...]
#     [DEPENDS <programs the tests start>...]
#     SOURCES <one test file a line>...)
#
# WIDGETS runs the tests inside a QApplication on the offscreen platform, PURE without Qt
# at all; by default they run inside a QCoreApplication. Every GoogleTest case becomes a
# CTest test of its own with the given time-out (60 s unless told), labelled with its
# folder, so that `ctest -L link` runs one area.

include(GoogleTest)

function(pelko_add_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WIDGETS;PURE" "TIMEOUT"
    "LIBRARIES;DEFINITIONS;DEPENDS;SOURCES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pelko_add_tests(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 60)
  endif()
  if(arg_WIDGETS)
    set(main pelko_testmain_widgets)
  elseif(arg_PURE)
    set(main GTest::gtest_main)
  else()
    set(main pelko_testmain_core)
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} ${main} pelko_testfs GTest::gtest)
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  endif()
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  pelko_target_settings(${name})
  # Listed when CTest runs, not when the build links them: a build stays a build.
  get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${arg_TIMEOUT} LABELS ${area})
endfunction()

# A test that is a script or a program of its own, with its time-out.
#
#   pelko_add_script_test(<name> TIMEOUT <seconds> COMMAND <command>...)
function(pelko_add_script_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "COMMAND")
  if(NOT arg_TIMEOUT OR NOT arg_COMMAND)
    message(FATAL_ERROR "pelko_add_script_test(${name}) needs TIMEOUT and COMMAND")
  endif()
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT} LABELS ${area})
endfunction()

# The Windows build: PelkoScope with its panel file, pelko-cli and pelko-factory-password,
# cross-built by mingw-w64 against the tool chain of scripts/build-win-toolchain.sh
# (cmake/mingw-w64-x86_64.cmake, PELKO_WIN_TOOLCHAIN). The simulator and the dashboard stay
# Linux programs: the tests under Wine reach the Linux simulator over TCP.
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DPELKO_WIN_TOOLCHAIN=<cache> -DPELKO_LINUX_BIN=build/bin
#
# Its tests run the Windows programs under wine64 (tests/windows.cmake); the setup program
# is the target pelko-setup (cmake/PelkoWindowsSetup.cmake).

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network SerialPort)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

foreach(folder IN LISTS PELKO_FOLDERS)
  if(NOT folder IN_LIST PELKO_LINUX_ONLY_FOLDERS)
    add_subdirectory(${folder})
  endif()
endforeach()

# The program is a windowed one: no console opens beside it. Qt's WinMain then calls its
# main() (QT_NEEDS_QMAIN), a definition the shared precompiled headers were not made with.
set_target_properties(PelkoScope PROPERTIES WIN32_EXECUTABLE ON DISABLE_PRECOMPILE_HEADERS ON)

include(cmake/PelkoWindowsDeploy.cmake)
include(cmake/PelkoWindowsSetup.cmake)

if(PELKO_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(tests/windows.cmake)
endif()

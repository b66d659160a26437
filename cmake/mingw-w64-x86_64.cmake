# Cross-compiling for Windows x86-64 with Debian's mingw-w64 (the POSIX-threads variant,
# which std::thread and libmosquitto's network thread need).
#
# PELKO_WIN_TOOLCHAIN names the directory scripts/build-win-toolchain.sh filled (Qt,
# OpenSSL, libmosquitto and GoogleTest built for Windows); the same file serves that
# script's own builds, where it is still empty. Host tools (moc, rcc, uic) come from the
# system's Qt of the same version through QT_HOST_PATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PELKO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PELKO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELKO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PELKO_MINGW_TRIPLE}-windres)

if(NOT PELKO_WIN_TOOLCHAIN AND DEFINED ENV{PELKO_WIN_TOOLCHAIN})
  set(PELKO_WIN_TOOLCHAIN $ENV{PELKO_WIN_TOOLCHAIN})
endif()
# try_compile projects see the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELKO_WIN_TOOLCHAIN)

set(CMAKE_FIND_ROOT_PATH /usr/${PELKO_MINGW_TRIPLE})
if(PELKO_WIN_TOOLCHAIN)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${PELKO_WIN_TOOLCHAIN})
  set(ENV{PKG_CONFIG_LIBDIR} ${PELKO_WIN_TOOLCHAIN}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# mingw's gcc calls its own linker whatever -fuse-ld says.
set(PELKO_LLD OFF CACHE BOOL "Link with lld when the compiler accepts it")

if(NOT QT_HOST_PATH)
  set(QT_HOST_PATH /usr)
endif()

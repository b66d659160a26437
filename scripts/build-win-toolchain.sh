#!/usr/bin/env bash
# Builds what the Windows programs link against, from Debian's packages and Debian's own
# sources, into a cache outside the repository: Qt (Core, Gui, Widgets, Network,
# SerialPort), OpenSSL, libmosquitto and GoogleTest, compiled by Debian's mingw-w64.
# A cache that is there and complete is used as it is.
#
# Usage: scripts/build-win-toolchain.sh [--print-dir]
#   --print-dir   only print the directory the cache has or would have, build nothing
#
# Environment:
#   PELKO_WIN_CACHE   where caches are kept
#                     (default ${XDG_CACHE_HOME:-$HOME/.cache}/pelko-win-toolchain)
#   PELKO_WIN_JOBS    compile jobs (default: the number of processors)
#
# The cache of one set of versions is <PELKO_WIN_CACHE>/<key>: the key names the Qt
# version and a hash of this script, the CMake toolchain file and the versions of the
# Debian packages it is built from, so a new Debian version or a changed recipe builds a
# new cache beside the old one. It is built in a temporary directory beside it and renamed
# only when every part has been built and installed: an interrupted build never passes for
# a complete one. The last line printed is the cache's directory.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

print_only=0
case "${1:-}" in
  --print-dir) print_only=1 ;;
  "") ;;
  *)
    echo "usage: $0 [--print-dir]" >&2
    exit 2
    ;;
esac

jobs=${PELKO_WIN_JOBS:-$(nproc)}
cache_root=${PELKO_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelko-win-toolchain}
toolchain_file=$repo/cmake/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# What the cross build and the Windows tests need besides the Linux build's packages.
packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  wine64 wine nsis dpkg-dev xdotool
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgtest-dev libmosquitto-dev
  cmake ninja-build make perl pkg-config xz-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >&2
fi

version_of() { dpkg-query -W -f='${Version}' "$1"; }
qt_version=$(version_of qt6-base-dev | sed -E 's/^[0-9]+://; s/[+~-].*//')
key_input=$(
  cat "$0" "$toolchain_file"
  for p in qt6-base-dev qt6-serialport-dev libmosquitto-dev libssl-dev openssl libgtest-dev \
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev; do
    echo "$p $(version_of "$p" 2>/dev/null || echo none)"
  done
)
key="qt$qt_version-$(printf '%s' "$key_input" | sha256sum | cut -c1-12)"
cache=$cache_root/$key

if [ "$print_only" -eq 1 ] || [ -d "$cache" ]; then
  echo "$cache"
  exit 0
fi

# --- Debian's sources ----------------------------------------------------------------

# apt-get source needs deb-src entries: the same URIs and suites as the machine's Debian
# entries (deb822 files and one-line lists alike), added once.
src_list=/etc/apt/sources.list.d/pelko-deb-src.sources
add_source_entries() {
  local entries
  entries=$(
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      # Every stanza of type deb whose URIs are Debian's, with its type made deb-src.
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /(^|\n)Types:[^\n]*\<deb\>/ && /(^|\n)URIs:[^\n]*debian/ {
             sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print
           }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      # One-line entries in deb822 form, so that one file holds them all.
      awk '$1 == "deb" && $0 ~ /debian/ {
             i = 2; signed = ""
             if ($2 ~ /^\[/) { signed = $2; i = 3 }
             printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
             for (j = i + 2; j <= NF; j++) printf " %s", $j
             printf "\n"
             if (signed ~ /signed-by=/) {
               sub(/.*signed-by=/, "", signed); sub(/[] ].*/, "", signed)
               printf "Signed-By: %s\n", signed
             }
             printf "\n"
           }' "$f"
    done
  )
  if [ -z "$entries" ]; then
    echo "No Debian entry in /etc/apt to take the source entries from." >&2
    exit 1
  fi
  echo "Adding the source entries of Debian's archive ($src_list)." >&2
  printf '%s' "$entries" | "${as_root[@]}" tee "$src_list" >/dev/null
  "${as_root[@]}" apt-get update -qq
}

mkdir -p "$cache_root"
work=$(mktemp -d "$cache_root/.building-$key.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
mkdir -p "$work/src" "$work/build" "$prefix"
log=$work/log
touch "$log"

# Runs a step with its output in the log; on failure the end of the log says why.
step() {
  local name=$1
  shift
  local start=$SECONDS
  echo "Windows tool chain: $name" >&2
  # In a subshell of its own with errexit, so that the step ends at its first failing
  # command (errexit does not reach into a function called as a condition).
  set +e
  (
    set -e
    "$@"
  ) >>"$log" 2>&1
  local status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "Windows tool chain: $name failed (the whole log was $log)" >&2
    trap - EXIT
    exit 1
  fi
  echo "  $name: $((SECONDS - start)) s" >&2
}

fetch_sources() {
  cd "$work/src"
  if ! apt-get source --print-uris qt6-base >/dev/null 2>&1 ||
    [ -z "$(apt-get source --print-uris qt6-base 2>/dev/null | grep "'")" ]; then
    add_source_entries
  fi
  # Downloaded as root into a directory apt's own user cannot write: fine for sources.
  apt-get source -qq -o APT::Sandbox::User=root qt6-base qt6-serialport openssl mosquitto
  cd "$repo"
}
step "Debian's sources of Qt, OpenSSL and mosquitto" fetch_sources

src_dir() {
  local d
  d=$(find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n 1)
  [ -n "$d" ] || {
    echo "no source directory for $1" >&2
    exit 1
  }
  echo "$d"
}
qtbase_src=$(src_dir qt6-base)
serialport_src=$(src_dir qt6-serialport)
openssl_src=$(src_dir openssl)
mosquitto_src=$(src_dir mosquitto)
case "$qtbase_src" in
  *"-$qt_version"*) ;;
  *)
    echo "Debian's Qt source ($qtbase_src) is not the version of the installed Qt ($qt_version):" \
      "its moc and rcc would not fit. Update the system's Qt packages first." >&2
    exit 1
    ;;
esac

cross_cmake=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain_file"
  -DPELKO_WIN_TOOLCHAIN="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix"
)

# Qt: shared, release, host tools from the system's Qt of the same version. Only what the
# programs use is built: no examples, tests or tools, and none of the modules and features
# below. Three of them do not build at all from Debian's tarball with mingw: it lacks the
# tablet (wintab) and IAccessible2 headers, and the DirectWrite 3 font database does not
# link; the dynamic OpenGL loader stays on unless opengl is also given as "no".
qt_features_off=(
  # Not in Debian's tarball, or not linking with mingw.
  tabletevent direct2d directwrite3
  # The bridge to screen readers (UI Automation), a large part of the Windows plugin.
  accessibility
  # Modules and libraries the programs do not use: Windows draws the text (no FreeType,
  # HarfBuzz), the sockets are plain TCP (no TLS, HTTP, DNS, UDP, local sockets).
  sql xml dbus printsupport concurrent testlib opengl vulkan freetype harfbuzz sharedmemory
  systemsemaphore openssl ssl schannel dtls ocsp http networkdiskcache socks5 dnslookup
  localserver udpsocket topleveldomain networklistmanager sspi gssapi brotli system_proxies
  # Image formats, documents and desktop services beyond PNG, BMP and XPM (and PDF, for
  # the calibration certificate).
  jpeg gif ico movie imageformat_ppm imageformat_xbm textodfwriter textmarkdownreader
  textmarkdownwriter sessionmanager systemtrayicon tuiotouch whatsthis
  # Widgets the panels and dialogs do not use.
  commandlinkbutton progressdialog style_fusion graphicsview graphicseffect mdiarea
  dockwidget calendarwidget datetimeedit dial lcdnumber fontcombobox fontdialog colordialog
  wizard toolbox undoview undocommand undostack undogroup splashscreen keysequenceedit
  columnview syntaxhighlighter textbrowser datawidgetmapper errormessage treewidget
  tablewidget scroller gestures
)
build_qtbase() {
  local off=()
  local f
  for f in "${qt_features_off[@]}"; do
    off+=("-DFEATURE_$f=OFF")
  done
  # -O1 compiles faster than -O2; the programs' work is waiting, not computing.
  cmake -S "$qtbase_src" -B "$work/build/qtbase" "${cross_cmake[@]}" -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_CXX_FLAGS_RELEASE="-DNDEBUG -O1" -DCMAKE_C_FLAGS_RELEASE="-DNDEBUG -O1" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF \
    -DINPUT_opengl=no "${off[@]}"
  cmake --build "$work/build/qtbase" -j "$jobs"
  cmake --install "$work/build/qtbase"
}

build_serialport() {
  cmake -S "$serialport_src" -B "$work/build/serialport" "${cross_cmake[@]}" \
    -DQT_HOST_PATH=/usr -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  cmake --build "$work/build/serialport" -j "$jobs"
  cmake --install "$work/build/serialport"
}

# OpenSSL for libmosquitto's TLS to the broker: the libraries only, no programs, no tests,
# without the engines, pre-shared keys and the legacy and rarely used algorithms and
# formats that no broker's TLS asks for; -O1, since it encrypts a few frames a second.
build_openssl() {
  cp -a "$openssl_src" "$work/build/openssl"
  cd "$work/build/openssl"
  ./Configure mingw64 --cross-compile-prefix="$triple-" CC=gcc-posix CXX=g++-posix \
    shared no-tests no-engine no-legacy no-comp no-srp no-ts no-ssl3 no-dtls \
    no-idea no-md4 no-mdc2 no-rc2 no-rc4 no-rc5 no-seed no-whirlpool no-bf no-cast \
    no-camellia no-aria no-sm2 no-sm3 no-sm4 no-gost no-dsa no-ec2m no-ct no-cms no-srtp \
    no-rfc3779 no-psk no-siphash no-scrypt no-ocb no-siv no-blake2 \
    --prefix="$prefix" --libdir=lib -O1
  make -j "$jobs" build_libs
  make install_dev install_runtime_libs
  cd "$repo"
}

# libmosquitto alone (no broker, clients or plugins), with TLS and its network thread; its
# CMake file looks for a pthreads of its own under C:\pthreads, mingw brings one.
build_mosquitto() {
  cp -a "$mosquitto_src" "$work/build/mosquitto-src"
  sed -i -e 's|C:\\\\pthreads\\\\Pre-built.2\\\\lib\\\\x[0-9]*\\\\pthreadVC2.lib|pthread|' \
    -e 's|C:\\\\pthreads\\\\Pre-built.2\\\\include||' "$work/build/mosquitto-src/CMakeLists.txt"
  if grep -q 'C:\\\\pthreads' "$work/build/mosquitto-src/CMakeLists.txt"; then
    echo "mosquitto's CMakeLists.txt still names C:\\pthreads" >&2
    return 1
  fi
  cmake -S "$work/build/mosquitto-src" -B "$work/build/mosquitto" "${cross_cmake[@]}" \
    -DOPENSSL_ROOT_DIR="$prefix" -DWITH_TLS=ON -DWITH_TLS_PSK=OFF -DWITH_THREADING=ON \
    -DWITH_BROKER=OFF -DWITH_APPS=OFF -DWITH_CLIENTS=OFF -DWITH_PLUGINS=OFF \
    -DWITH_LIB_CPP=OFF -DWITH_CJSON=OFF -DDOCUMENTATION=OFF -DWITH_STATIC_LIBRARIES=OFF
  cmake --build "$work/build/mosquitto" -j "$jobs"
  cmake --install "$work/build/mosquitto"
  # Its install rules leave out the import library the programs link with.
  cp "$work/build/mosquitto/lib/libmosquitto.dll.a" "$prefix/lib/"
}

# GoogleTest from the sources Debian's libgtest-dev ships.
build_googletest() {
  cmake -S /usr/src/googletest -B "$work/build/googletest" "${cross_cmake[@]}" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  cmake --build "$work/build/googletest" -j "$jobs"
  cmake --install "$work/build/googletest"
}

# The pkg-config files name the directory they were installed into; the cache is renamed
# after the build, so they name their place relative to themselves instead.
relocate_pkgconfig() {
  local pc
  for pc in "$prefix"/lib/pkgconfig/*.pc; do
    sed -i -e "s|^prefix=.*|prefix=\${pcfiledir}/../..|" \
      -e "s|$prefix|\${prefix}|g" "$pc"
  done
  ! grep -rl "$prefix" "$prefix"/lib/pkgconfig
}

# The mingw run-time DLLs the programs load, beside Qt's, so that a program's directory can
# be filled from one place.
copy_runtime() {
  local gcc_dir
  gcc_dir=$(dirname "$("$triple-g++-posix" -print-libgcc-file-name)")
  cp "$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_seh-1.dll" "$prefix/bin/"
  cp "/usr/$triple/lib/libwinpthread-1.dll" "$prefix/bin/"
}

step "OpenSSL" build_openssl
step "libmosquitto" build_mosquitto
step "Qt base (the longest step)" build_qtbase
step "Qt SerialPort" build_serialport
step "GoogleTest" build_googletest
step "relocatable pkg-config files" relocate_pkgconfig
step "mingw run-time DLLs" copy_runtime

{
  echo "Built $(date -u +%Y-%m-%dT%H:%M:%SZ) from:"
  for d in "$qtbase_src" "$serialport_src" "$openssl_src" "$mosquitto_src"; do
    echo "  $(basename "$d")"
  done
  echo "  googletest $(version_of libgtest-dev)"
  echo "  $("$triple-g++-posix" --version | head -n 1)"
} >"$prefix/VERSIONS"

# The finished prefix becomes the cache in one rename; a build that lost the race to
# another one beside it leaves that one in place.
if ! mv -T "$prefix" "$cache" 2>/dev/null && [ ! -d "$cache" ]; then
  echo "The cache $cache could not be put in place." >&2
  exit 1
fi
echo "$cache"

#!/usr/bin/env bash
# The Windows part of the test command: builds the Windows tool chain (or takes its cache,
# scripts/build-win-toolchain.sh), cross-builds PelkoScope, pelko-cli and the setup
# program into build-win/, and runs their tests under Wine (tests/windows.cmake) against
# the Linux build's simulator in build/bin.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -x build/bin/pelko-sim ]; then
  echo "The Windows tests need the Linux build's pelko-sim: build build/ first (scripts/test.sh)." >&2
  exit 1
fi

toolchain=$(./scripts/build-win-toolchain.sh | tail -n 1)
jobs=$(nproc)

# As the Linux build: optimised at -O2, warnings as errors.
cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DPELKO_WIN_TOOLCHAIN="$toolchain" \
  -DPELKO_WERROR=ON -DPELKO_LINUX_BIN="$PWD/build/bin" >/dev/null
cmake --build build-win -j "$jobs"

# Each Windows program under Wine waits more than it computes: two tests per core.
ctest --test-dir build-win --output-on-failure -j "$((2 * jobs))"

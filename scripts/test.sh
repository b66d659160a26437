#!/usr/bin/env bash
# Installs what is missing, builds PELKO-Scope with warnings as errors and runs the whole
# test suite; then builds again with AddressSanitizer (leak checks included) and
# UndefinedBehaviorSanitizer and runs the suite once more.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc)
# Most tests wait for the simulated sensor rather than compute: twice as many tests as
# cores keep the processors busy.
tests=$((2 * jobs))
export QT_QPA_PLATFORM=offscreen

# The normal half is built optimised (-O2) without debug information: writing it would
# take a good part of the build time, and the sanitizer half reports with line numbers.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DPELKO_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$tests"

# The sanitizer half is compiled by clang: it builds the instrumented code in about a third
# of gcc's time, and its warnings add to gcc's of the normal half. Its fuzz replays run a
# fifth of the normal half's mutations: instrumented, each costs several times as much,
# and the normal half has fed them all once already.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELKO_WERROR=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DPELKO_SANITIZE=ON -DPELKO_BUILD_BENCH=OFF \
  -DPELKO_FUZZ_MUTATIONS=4000
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$tests"

echo "All tests passed."

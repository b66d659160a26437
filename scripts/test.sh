#!/usr/bin/env bash
# Installs what is missing, builds PELKO-Scope with warnings as errors and runs the whole
# test suite; then builds again with AddressSanitizer (leak checks included) and
# UndefinedBehaviorSanitizer and runs the suite once more. Last, the Windows part:
# PelkoScope and pelko-cli cross-built for Windows and tested under Wine
# (scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc)
# The normal build's tests mostly wait for the simulated sensor, the broker or the browser
# rather than compute: four times as many tests as cores keep the processors busy. The
# sanitizer build's tests compute far more (instrumented code, a leak check at every
# exit): twice as many as cores.
tests=$((4 * jobs))
sanitizer_tests=$((2 * jobs))
export QT_QPA_PLATFORM=offscreen

# Both halves are compiled by clang: it builds this code in about 60 % of gcc's time at
# -O2 and in about a third of it with the sanitizers. The normal half is built optimised
# (-O2) without debug information: writing it would take a good part of the build time,
# and the sanitizer half reports with line numbers.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_CXX_COMPILER=clang++ -DPELKO_WERROR=ON
cmake --build build -j "$jobs"

# The normal tests leave processor time unused while they wait: the sanitizer build uses
# it, at the lowest priority so that the tests' waits stay as they are. The tests' report
# is shown whole once they have ended.
normal_log=build/test-output.log
ctest --test-dir build --output-on-failure -j "$tests" >"$normal_log" 2>&1 &
normal_tests=$!

# The sanitizer half's fuzz replays run a fifth of the normal half's mutations:
# instrumented, each costs several times as much, and the normal half has fed them all
# once already.
sanitizer_build=0
{
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELKO_WERROR=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DPELKO_SANITIZE=ON -DPELKO_BUILD_BENCH=OFF \
    -DPELKO_FUZZ_MUTATIONS=4000 &&
    nice -n 19 cmake --build build-sanitize -j "$jobs"
} || sanitizer_build=$?

normal_result=0
wait "$normal_tests" || normal_result=$?
cat "$normal_log"
if [ "$normal_result" -ne 0 ]; then
  echo "The normal build's tests failed." >&2
  exit "$normal_result"
fi
if [ "$sanitizer_build" -ne 0 ]; then
  echo "The sanitizer build failed." >&2
  exit "$sanitizer_build"
fi

ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$sanitizer_tests"

./scripts/test-windows.sh

echo "All tests passed."

#!/usr/bin/env bash
# Fuzzes the frame decoders and the settings-file readers with libFuzzer: builds the fuzz
# targets with clang (-fsanitize=fuzzer,address,undefined) in build-fuzz/ and runs each for
# FUZZ_SECONDS (default 60) on a copy of its corpus in tests/fuzz/corpus/. Inputs that
# crash or break a property land in build-fuzz/artifacts/<target>/; new inputs found stay
# in build-fuzz/corpus/<target>/ (merge the useful ones into the repository by hand).
#
#   scripts/fuzz.sh [target ...]     targets: comsettings addresslist reply request paramfile gridfile
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(comsettings addresslist reply request paramfile gridfile)
fi
cxx=$(command -v clang++-14 || command -v clang++)

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DPELKO_FUZZ=ON -DPELKO_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"

# Longest inputs worth trying: a settings or parameter file of a few long lines, an address list of a
# few more records than it holds, a frame with some bytes to spare.
declare -A maxLen=([comsettings]=2048 [addresslist]=2048 [reply]=300 [request]=64 [paramfile]=2048 [gridfile]=4096)

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  artifacts=build-fuzz/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  cp -n tests/fuzz/corpus/"$target"/* "$corpus"/
  echo "== fuzz_$target for ${seconds}s"
  if ! build-fuzz/bin/fuzz_"$target" "$corpus" -max_total_time="$seconds" \
      -max_len="${maxLen[$target]}" -artifact_prefix="$artifacts/" -print_final_stats=1 \
      2>&1 | tee build-fuzz/fuzz_"$target".log | grep -E '^(#[0-9]+ +DONE|stat::|==[0-9]+==ERROR|SUMMARY)' ; then
    :
  fi
  if ls "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* >/dev/null 2>&1; then
    echo "fuzz_$target found failing inputs in $artifacts"
    status=1
  fi
done
exit $status

#!/usr/bin/env bash
# Fuzzes the frame decoders and the settings-file readers with libFuzzer: builds the fuzz
# targets with clang (-fsanitize=fuzzer,address,undefined) in build-fuzz/ and runs each for
# FUZZ_RUNS executions (default 10^7; the two real-time link targets fewer, see runsOf) on
# a copy of its corpus in tests/fuzz/corpus/.
# Inputs that crash or break a property land in build-fuzz/artifacts/<target>/; new inputs
# found stay in build-fuzz/corpus/<target>/ (merge the useful ones into the repository by
# hand). The executions, time, coverage and findings of every target go to
# build-fuzz/summary.txt (or FUZZ_SUMMARY). Exits non-zero when any target found something
# or ran short of its executions.
#
#   scripts/fuzz.sh [target ...]     targets: every fuzz_<name>.cpp in tests/fuzz
#   FUZZ_RUNS=N  FUZZ_SECONDS=S (a limit of time as well; default none)  FUZZ_SUMMARY=FILE
#
# The machine is shared: run it as  nice -n 19 scripts/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${FUZZ_RUNS:-10000000}
seconds=${FUZZ_SECONDS:-0}
summary=${FUZZ_SUMMARY:-build-fuzz/summary.txt}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name#fuzz_}")
  done
fi
cxx=$(command -v clang++-14 || command -v clang++)

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DPELKO_FUZZ=ON -DPELKO_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j2 --target "${targets[@]/#/fuzz_}"

# Longest inputs worth trying: a settings or parameter file of a few long lines, an address
# list of a few more records than it holds, a frame with some bytes to spare.
maxLenOf() {
  case "$1" in
    reply) echo 300 ;;
    request) echo 64 ;;
    gridfile) echo 4096 ;;
    faultrule | passwordfile) echo 256 ;;
    clioptions | simframer) echo 512 ;;
    panelfile | eeprom) echo 16384 ;;
    *) echo 2048 ;;
  esac
}

# The targets that run the link's exchanges in real time (each input waits for replies,
# some of them for a reply limit) are run fewer times: FUZZ_RUNS_EXCHANGES (default 20000)
# and FUZZ_RUNS_REPLIES (default 200000).
runsOf() {
  case "$1" in
    exchanges) echo "${FUZZ_RUNS_EXCHANGES:-20000}" ;;
    replies) echo "${FUZZ_RUNS_REPLIES:-200000}" ;;
    *) echo "$runs" ;;
  esac
}

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$(dirname "$summary")"
{
  echo "Fuzzing $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo '?')"
  echo "clang: $("$cxx" --version | head -n 1); ASan + UBSan; $runs executions a target" \
    "(exchanges $(runsOf exchanges), replies $(runsOf replies))"
  printf '%-12s %12s %9s %9s %6s %6s  %s\n' target executions seconds "exec/s" cov corpus findings
} >"$summary"

status=0
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  artifacts=build-fuzz/artifacts/$target
  log=build-fuzz/fuzz_$target.log
  mkdir -p "$corpus" "$artifacts"
  if [ -d tests/fuzz/corpus/"$target" ]; then
    cp -n tests/fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  fi
  targetRuns=$(runsOf "$target")
  echo "== fuzz_$target: $targetRuns executions"
  stamp=build-fuzz/.started_$target
  touch "$stamp"
  started=$(date +%s)
  limit=()
  if [ "$seconds" -gt 0 ]; then
    limit=(-max_total_time="$seconds")
  fi
  # An input the link takes longer than 20 s over is a hang (its waits are bounded).
  build-fuzz/bin/fuzz_"$target" "$corpus" -runs="$targetRuns" "${limit[@]}" -timeout=20 \
    -max_len="$(maxLenOf "$target")" -artifact_prefix="$artifacts/" -print_final_stats=1 \
    >"$log" 2>&1 || true
  elapsed=$(($(date +%s) - started))
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)' "$log" || true

  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  executed=${executed:-0}
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n 1 | cut -d' ' -f2)
  units=$(find "$corpus" -type f | wc -l)
  findings=$(find "$artifacts" -type f -newer "$stamp" \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) -printf '%f ' | sed 's/ $//')
  rate=$((executed / (elapsed > 0 ? elapsed : 1)))
  note=${findings:-none}
  if [ -n "$findings" ]; then
    status=1
  elif [ "$executed" -lt "$targetRuns" ]; then
    # The corpus run counts as executions too, so a full run reaches at least "runs".
    note="none, but only $executed of $targetRuns executions (see $log)"
    status=1
  fi
  printf '%-12s %12s %9s %9s %6s %6s  %s\n' "$target" "$executed" "$elapsed" "$rate" \
    "${cov:-?}" "$units" "$note" >>"$summary"
done
echo "summary: $summary"
cat "$summary"
exit $status

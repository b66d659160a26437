#!/usr/bin/env bash
# Runs the normal build's whole test suite many times under different loads and lists
# every test that ever failed, with how often. A test that waits or counts must pass
# however many tests run beside it and however busy the processors are: this is where a
# test that measures the machine shows itself. For maintainers, not run by CI.
#
#   scripts/stress-tests.sh [RUNS]     RUNS per condition, 5 unless given
#
# Conditions: 1, 4 and 8 tests per core; then 4 per core with one busy process per core
# beside them. Uses the build in build/ (as scripts/test.sh leaves it), building it first
# when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
case "$runs" in '' | *[!0-9]* | 0)
  echo "usage: $0 [RUNS]   (RUNS: a positive number)" >&2
  exit 2
  ;;
esac

if [ ! -f build/CTestTestfile.cmake ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_CXX_COMPILER=clang++ -DPELKO_WERROR=ON
fi
cmake --build build -j "$(nproc)"

cores=$(nproc)
export QT_QPA_PLATFORM=offscreen
logs=$(mktemp -d)
# The output of every run with a failure is kept here for a look afterwards.
kept=build/stress-failures
rm -rf "$kept"
busy=()
stop_busy() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy=()
}
trap 'stop_busy; rm -rf "$logs"' EXIT

# One line per failed test and run: "<condition>\t<test name>".
failures="$logs/failures"
: >"$failures"
summary="$logs/summary"
: >"$summary"

run_condition() {
  local name=$1 per_core=$2
  local jobs=$((per_core * cores)) failed_runs=0 start end
  start=$(date +%s)
  for run in $(seq "$runs"); do
    local log="$logs/$name-$run.log"
    if ! ctest --test-dir build -j "$jobs" --output-on-failure >"$log" 2>&1; then
      failed_runs=$((failed_runs + 1))
      mkdir -p "$kept"
      cp "$log" "$kept/"
    fi
    # ctest lists the failed tests after this line as "  N - Name (Failed)".
    sed -n '/The following tests FAILED:/,$p' "$log" |
      sed -n 's/^[[:space:]]*[0-9]\{1,\} - \(.*\) (\([A-Za-z ]*\))$/\1 (\2)/p' |
      while IFS= read -r test; do printf '%s\t%s\n' "$name" "$test"; done >>"$failures"
    echo "$name: run $run of $runs done" >&2
  done
  end=$(date +%s)
  printf '| %s | %d | %d | %d s |\n' "$name" "$runs" "$failed_runs" "$((end - start))" >>"$summary"
}

run_condition "1 per core" 1
run_condition "4 per core" 4
run_condition "8 per core" 8
for _ in $(seq "$cores"); do
  (while :; do :; done) &
  busy+=("$!")
done
run_condition "4 per core, $cores busy processes" 4
stop_busy

echo
echo "$cores cores, $(ctest --test-dir build -N | tail -n 1 | sed 's/Total Tests: //') tests, $runs runs per condition"
echo
echo "| Condition | Runs | Runs with a failure | Time |"
echo "|---|---|---|---|"
cat "$summary"
echo
if [ -s "$failures" ]; then
  echo "Tests that failed (condition, test, times):"
  sort "$failures" | uniq -c | awk -F'\t' '{ split($1, a, " "); n = a[1]; sub(/^ *[0-9]+ /, "", $1); printf "  %s\t%s\t%d\n", $1, $2, n }'
  echo "The output of those runs: $kept/"
  exit 1
fi
echo "No test failed."

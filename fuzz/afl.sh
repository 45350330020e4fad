#!/usr/bin/env bash
# Fuzzes the whole checker with AFL++ (Debian package afl++): the contestant's
# output file against two fixed tests, and the jury's input file against a
# fixed plan and answer, under AddressSanitizer and UndefinedBehaviorSanitizer.
#   bash fuzz/afl.sh [SECONDS]      (default 600 for each target)
# Findings go to fuzz/findings/ (not committed); inputs worth keeping are
# copied by hand into fuzz/corpus/, which the tests replay.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
build=$root/build/afl
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=afl-clang-fast++ \
  -DCHECKER_SANITIZE=ON -DCHECKER_TESTS=OFF >/dev/null
cmake --build "$build" --target checker >/dev/null
checker=$build/checker
fixtures=$root/fuzz/fixtures
findings=$root/fuzz/findings
mkdir -p "$findings"
export AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1

fuzz() { # name, corpus, then the checker's arguments with @@ for the fuzzed file
  local name=$1 corpus=$2
  shift 2
  timeout $((seconds + 60)) afl-fuzz -V "$seconds" -m none -t 1000 -i "$corpus" -o "$findings/$name" \
    -- "$checker" "$@" >"$findings/$name.log" 2>&1 || true
}
fuzz output-concert "$root/fuzz/corpus/checker-output" "$fixtures/concert/input.txt" @@ "$fixtures/concert/answer.txt" &
fuzz output-crowd "$root/fuzz/corpus/checker-output" "$fixtures/crowd/input.txt" @@ "$fixtures/crowd/answer.txt" &
fuzz input-crowd "$root/fuzz/corpus/checker-input" @@ "$fixtures/crowd/output.txt" "$fixtures/crowd/answer.txt" &
wait
for dir in "$findings"/*/default; do
  printf '%s: ' "$(basename "$(dirname "$dir")")"
  grep -E '^(execs_done|saved_crashes|saved_hangs|corpus_count)' "$dir/fuzzer_stats" | tr -s ' ' | tr '\n' ' '
  echo
done

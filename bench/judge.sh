#!/usr/bin/env bash
# What judge adds to the checker runs it makes: judge over a set of 100
# tests on one processor (taskset -c 0, so one run at a time), beside the
# same 100 runs of the checker one after another from a shell loop on that
# processor, interleaved round by round, each a median:
#   bash bench/judge.sh [ROUNDS]                # 21 unless given
#   JUDGE=/path/to/other/judge bash bench/judge.sh   # and another build beside them
# The tests are small (prepare --pairs 10), so that a run is mostly the
# checker's start and judge's own cost shows: seeing each run's end as it
# happens, rather than at steps of a clock.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-21}
work=$(mktemp -d "${TMPDIR:-/tmp}/judge-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target checker prepare judge >/dev/null)
jury=$root/build/release/jury
checker=$root/build/release/checker
judge=$jury/judge
g++ -O2 -std=c++20 -o runner "$root/bench/runner.cpp"

"$jury/prepare" set --tests 100 --seed 1 --pairs 10 --plans >/dev/null
mkdir outputs
for test in set/[0-9][0-9][0-9]; do mv "$test.plan" "outputs/${test#set/}"; done
cat >checkers.sh <<LOOP
for test in set/[0-9][0-9][0-9]; do "$checker" "\$test" "outputs/\${test#set/}" "\$test.a" >/dev/null; done
LOOP
cat >judge.cases <<CASES
judge /usr/bin/taskset -c 0 $judge set outputs --checker $checker
checkers /usr/bin/taskset -c 0 /bin/sh checkers.sh
CASES
[ -n "${JUDGE:-}" ] && echo "other /usr/bin/taskset -c 0 $JUDGE set outputs --checker $checker" >>judge.cases
"$judge" set outputs --checker "$checker" | tail -1
./runner "$rounds" judge.cases >figures.out
median() { awk -v n="$1" '$1 == n { print $2 }' figures.out; }
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $rounds rounds, medians"
printf 'judge, 100 tests on one processor:   %8.1f ms\n' "$(median judge)"
printf 'the checker 100 times from a loop:   %8.1f ms\n' "$(median checkers)"
awk -v a="$(median judge)" -v b="$(median checkers)" 'BEGIN { printf "judge / the loop: %.2f\n", a / b }'
if [ -n "${JUDGE:-}" ]; then
  printf '%s, the same:   %8.1f ms\n' "$JUDGE" "$(median other)"
fi

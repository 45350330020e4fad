#!/usr/bin/env bash
# Whole-process figures of the Release checker, measured side by side:
#   bash bench/run.sh [ROUNDS]
#   CHECKER=/path/to/other/checker bash bench/run.sh [ROUNDS]
# Short cases run ROUNDS times (default 41), the gigabyte cases 9 times, all
# interleaved round by round, each round in a shuffled order (a case run
# right after the iostream checker is slower for it); medians are compared
# as ratios against a
# statically linked C program that only returns 0 (glibc; musl's is shown
# beside it), against a plain iostream checker, against `wc -l` over the same
# file, or against the small test. Prints MISSED and exits 1 when a bar is
# missed. Inputs (about 3 GiB) live in a scratch folder removed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-41}
work=$(mktemp -d "${TMPDIR:-/tmp}/checker-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target checker checker-dynamic >/dev/null)
checker=${CHECKER:-$root/build/release/checker} # another build, to compare
g++ -O2 -std=c++20 -o runner "$root/bench/runner.cpp"
g++ -O2 -std=c++20 -o iostream-checker "$root/bench/iostream_checker.cpp"
printf 'int main(void) { return 0; }\n' >noop.c
gcc -O2 -static -o noop noop.c
if command -v musl-gcc >/dev/null; then
  musl-gcc -O2 -static -o musl-noop noop.c
fi

# Code page 866: Л 8B, П 8F, Д 84, Н 8D.
left=$'\x8b' right=$'\x8f' sings=$'\x84' silent=$'\x8d'

# The largest test: 3000 pairs, every line with four fields, every value in
# the plan. Performers come in groups of ten on stage at once.
awk -v L="$left" -v R="$right" -v D="$sings" -v N="$silent" 'BEGIN {
  printf "1 3000\r\n"
  for (g = 0; g < 300; g++) {
    for (i = 1; i <= 10; i++) printf "+ %d %s %s\r\n", g * 3 % 990 + i, (i % 2 ? L : R), (i % 3 ? D : N)
    for (i = 1; i <= 10; i++) printf "- %d %s %s\r\n", g * 3 % 990 + i, (i % 2 ? L : R), N
  }
}' >max-input.txt
{ printf '5 5\r\n'; for g in $(seq 300); do printf '1 1 1 1 1 1 1 1 1 1\r\n'; done; } >max-output.txt
printf '10\r\n' >max-answer.txt
printf '1 5\r\n+ 1 %s %s\r\n+ 2 %s %s\r\n- 1 %s %s\r\n- 2 %s %s\r\n+ 3 %s %s\r\n- 3 %s %s\r\n+ 4 %s %s\r\n+ 5 %s %s\r\n- 4 %s %s\r\n- 5 %s %s\r\n' \
  "$left" "$sings" "$right" "$silent" "$right" "$silent" "$left" "$silent" "$right" "$sings" "$left" "$silent" \
  "$left" "$sings" "$right" "$sings" "$left" "$silent" "$right" "$silent" >small-input.txt
printf '1 1\r\n1 0 1 1 1\r\n' >small-output.txt
printf '2\r\n' >small-answer.txt

cat small-output.txt >blanks.txt
# One mebibyte of mixed blanks, repeated to a gibibyte.
awk 'BEGIN { srand(7); b[0] = " "; b[1] = "\t"; b[2] = "\r"; b[3] = "\n";
             for (i = 0; i < 1048576; i++) printf "%s", b[int(rand() * 4)] }' >blank-block
for i in $(seq 1024); do cat blank-block; done >>blanks.txt
rm -f blank-block
cp blanks.txt blanks-letter.txt
printf 'x' >>blanks-letter.txt
head -c 1073741824 /dev/zero | tr '\0' '7' >digits.txt
cat blanks.txt blanks-letter.txt digits.txt >/dev/null # into the page cache

cat >short.cases <<CASES
noop $work/noop
$([ -x musl-noop ] && echo "musl-noop $work/musl-noop")
iostream $work/iostream-checker max-input.txt max-output.txt max-answer.txt
max $checker max-input.txt max-output.txt max-answer.txt
small $checker small-input.txt small-output.txt small-answer.txt
digits $checker small-input.txt digits.txt small-answer.txt
CASES
cat >long.cases <<CASES
wc $(command -v wc) -l blanks.txt
blanks $checker small-input.txt blanks.txt small-answer.txt
letter $checker small-input.txt blanks-letter.txt small-answer.txt
CASES
./runner "$rounds" short.cases >short.out
./runner 9 long.cases >long.out
cat short.out long.out >figures.out

median() { awk -v n="$1" '$1 == n { print $2 }' figures.out; }
rss() { awk -v n="$1" '$1 == n { print $4 }' figures.out; }
verdicts=0
bar() { # name, reference, limit
  local ratio
  ratio=$(awk -v a="$(median "$1")" -v b="$(median "$2")" 'BEGIN { printf "%.2f", a / b }')
  local met
  met=$(awk -v r="$ratio" -v l="$3" 'BEGIN { print (r <= l) ? "met" : "MISSED" }')
  [ "$met" = met ] || verdicts=1
  printf '%-8s %9.3f ms  %5s x %-6s (bar %s)  %s\n' "$1" "$(median "$1")" "$ratio" "$2" "$3" "$met"
}
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(uname -r)"
echo "rounds: $rounds for the short cases, 9 for the gigabyte cases (medians)"
printf '%-8s %9.3f ms\n' noop "$(median noop)"
[ -x musl-noop ] && printf '%-8s %9.3f ms  %5.2f x noop\n' musl-noop "$(median musl-noop)" \
  "$(awk -v a="$(median musl-noop)" -v b="$(median noop)" 'BEGIN { print a / b }')"
printf '%-8s %9.3f ms\n' iostream "$(median iostream)" wc "$(median wc)"
bar max noop 1.2
bar small noop 0.85
bar max iostream 0.2
bar blanks wc 1.0
bar letter wc 1.0
bar digits small 1.2
echo "peak resident memory (KiB, VmHWM), bar: at most 256 above noop's $(rss noop)$([ -x musl-noop ] && echo ", musl-noop's $(rss musl-noop)"):"
for name in max small digits blanks letter; do
  extra=$(($(rss "$name") - $(rss noop)))
  met=met
  [ "$extra" -le 256 ] || { met=MISSED; verdicts=1; }
  printf '  %-8s %6d  (%+d)  %s\n' "$name" "$(rss "$name")" "$extra" "$met"
done

if command -v valgrind >/dev/null; then
  echo "instructions (callgrind, repeatable):"
  for name in max blanks; do
    case $name in
      max) args="max-input.txt max-output.txt max-answer.txt" ;;
      blanks) args="small-input.txt blanks.txt small-answer.txt" ;;
    esac
    # shellcheck disable=SC2086
    count=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$checker" $args 2>&1 >/dev/null |
      awk '/Collected/ { print $4 }')
    printf '  %-8s %s\n' "$name" "$count"
  done
  echo "heap (valgrind on the dynamically linked build, max test):"
  valgrind "$root/build/release/checker-dynamic" max-input.txt max-output.txt max-answer.txt 2>&1 >/dev/null |
    grep -o 'total heap usage: .*' | sed 's/^/  /'
fi
exit $verdicts

#!/usr/bin/env bash
# Whole-process figures of the Release checker on the tests juries write,
# measured side by side:
#   bash bench/run.sh [ROUNDS]
#   CHECKER=/path/to/other/checker bash bench/run.sh [ROUNDS]
# Every case runs beside its physical floor (bench/floor.c on the same three
# files) and the static no-ops, interleaved round by round, each round in a
# shuffled order (a case run right after a heavy one is slower for it): the
# short cases ROUNDS times (default 1001, about half a minute: a median of
# 101 rounds moved by as much as a tenth of the floor from run to run, one
# of 1001 by 0.02 at most), the gigabyte cases 9 times, the jury's tools 5
# times. Medians are compared as ratios; a missed target prints MISSED and
# makes the script exit 1. Inputs (about 3 GiB) live in a scratch folder
# removed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-1001}
work=$(mktemp -d "${TMPDIR:-/tmp}/checker-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

(cd "$root" && cmake --preset release >/dev/null &&
  cmake --build --preset release --target checker checker-dynamic solve generate prepare judge visualize icpc-validator >/dev/null)
checker=${CHECKER:-$root/build/release/checker} # another build, to compare
jury=$root/build/release/jury
# The build without musl, as CMake makes it where musl is absent or turned off.
glibcBuild=$root/build/bench-glibc
cmake -S "$root" -B "$glibcBuild" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCHECKER_MUSL=OFF -DCHECKER_TESTS=OFF >/dev/null 2>&1
cmake --build "$glibcBuild" --target checker >/dev/null
g++ -O2 -std=c++20 -o runner "$root/bench/runner.cpp"
g++ -O2 -std=c++20 -o iostream-checker "$root/bench/iostream_checker.cpp"
printf 'int main(void) { return 0; }\n' >noop.c
gcc -O2 -static -o noop noop.c
floorCompiler=gcc
if command -v musl-gcc >/dev/null; then
  musl-gcc -O2 -static -o musl-noop noop.c
  floorCompiler=musl-gcc
fi
$floorCompiler -O2 -static -o floor "$root/bench/floor.c"
# The floor's reads as the checker's, their sizes from the code's constants.
g++ -O2 -std=c++20 -I"$root" -o read-sizes "$root/bench/readsizes.cpp"
# shellcheck disable=SC2046 # the options are words
$floorCompiler -O2 -static -DCHECKER_CALLS $(./read-sizes) -o floor-calls "$root/bench/floor.c"

# Code page 866: Л 8B, П 8F, Д 84, Н 8D.
left=$'\x8b' right=$'\x8f' sings=$'\x84' silent=$'\x8d'

# The tests juries write: prepare's largest test of a set, with the plan as
# solve prints it (forty values a line, CR LF), the same plan one value a
# line, with LF line ends, and both; the same test with every line in its
# shortest form (a wing only when left, a song only when sung); the README's
# example.
"$jury/prepare" set --tests 20 --seed 1 --plans >/dev/null
cp set/20 real-input.txt
cp set/20.a real-answer.txt
cp set/20.plan plan.txt
tr -d '\r' <plan.txt >plan-lf.txt
awk 'NR == 1 { printf "%s\r\n", $0; next } { for (i = 1; i <= NF; i++) printf "%s\r\n", $i }' plan-lf.txt >lines.txt
tr -d '\r' <lines.txt >lines-lf.txt
tr -d '\r' <real-input.txt | awk -v L="$left" -v D="$sings" 'NR == 1 { printf "%s\r\n", $0; next }
  $1 == "+" { printf "+ %s%s%s\r\n", $2, ($4 == D ? " " $3 " " D : ($3 == L ? " " L : "")), ""; next }
  { printf "- %s%s\r\n", $2, ($3 == L ? " " L : "") }' >shortest.txt
example=$root/examples/ok

# The bench's own test, kept as one case among them: 3000 pairs, every line
# with four fields, ten values a line. Performers come in groups of ten.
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

# name, then the three files: the real-shape cases first.
cat >checks.list <<CASES
plan real-input.txt plan.txt real-answer.txt
lines real-input.txt lines.txt real-answer.txt
plan-lf real-input.txt plan-lf.txt real-answer.txt
lines-lf real-input.txt lines-lf.txt real-answer.txt
shortest shortest.txt plan.txt real-answer.txt
example $example/input.txt $example/output.txt $example/answer.txt
bench max-input.txt max-output.txt max-answer.txt
small small-input.txt small-output.txt small-answer.txt
CASES
mkdir -p feedback
{
  echo "noop $work/noop"
  [ -x musl-noop ] && echo "musl-noop $work/musl-noop"
  while read -r name files; do
    echo "$name $checker $files"
    echo "floor-$name $work/floor $files"
  done <checks.list
  echo "calls-plan $work/floor-calls real-input.txt plan.txt real-answer.txt"
  echo "calls-example $work/floor-calls $example/input.txt $example/output.txt $example/answer.txt"
  echo "glibc-plan $glibcBuild/checker real-input.txt plan.txt real-answer.txt"
  echo "glibc-example $glibcBuild/checker $example/input.txt $example/output.txt $example/answer.txt"
  echo "iostream $work/iostream-checker max-input.txt max-output.txt max-answer.txt"
  echo "digits $checker small-input.txt digits.txt small-answer.txt"
  # The ICPC adapter beside the checker on the same files, as judges run it
  # unless the package asks for pictures, and with them.
  echo "adapter $jury/icpc-validator real-input.txt real-answer.txt feedback <plan.txt"
  echo "adapter-pictures $jury/icpc-validator real-input.txt real-answer.txt feedback --pictures <plan.txt"
  echo "adapter-example $jury/icpc-validator $example/input.txt $example/answer.txt feedback <$example/output.txt"
} >short.cases
cat >long.cases <<CASES
wc $(command -v wc) -l blanks.txt
blanks $checker small-input.txt blanks.txt small-answer.txt
letter $checker small-input.txt blanks-letter.txt small-answer.txt
CASES
# The jury's tools: solve on the shapes of generate that it takes longest on
# (3000 pairs, a crowd of 1000; one word more adds a shape), prepare of a
# default set, judge of that set, visualize and the ICPC adapter on the
# largest test.
solveShapes="no-singers one-wing all-singers"
mkdir -p outputs feedback
for t in set/[0-9][0-9]; do cp "$t.plan" "outputs/$(basename "$t")"; done
{
  for shape in $solveShapes; do
    "$jury/generate" 1 3000 --shape "$shape" --crowd 1000 >"shape-$shape.txt"
    echo "solve-$shape $jury/solve shape-$shape.txt"
  done
  echo "prepare $jury/prepare tools-set --tests 20 --seed 1 --plans --force"
  echo "judge $jury/judge set outputs --checker $checker"
  echo "visualize $jury/visualize real-input.txt plan.txt real-answer.txt -o picture.svg"
  echo "icpc-validator $jury/icpc-validator real-input.txt real-answer.txt feedback <plan.txt"
} >tools.cases
./runner "$rounds" short.cases >short.out
./runner 9 long.cases >long.out
./runner 5 tools.cases >tools.out
cat short.out long.out tools.out >figures.out

median() { awk -v n="$1" '$1 == n { print $2 }' figures.out; }
rss() { awk -v n="$1" '$1 == n { print $4 }' figures.out; }
faults() { awk -v n="$1" '$1 == n { print $5 }' figures.out; }
ratio() { awk -v a="$(median "$1")" -v b="$(median "$2")" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { # value, limit: met or MISSED
  if awk -v v="$1" -v l="$2" 'BEGIN { exit !(v <= l) }'; then echo met; else echo MISSED; fi
}
instructions() { # the checker's, on a case of checks.list
  local files
  files=$(awk -v n="$1" '$1 == n { $1 = ""; print }' checks.list)
  # shellcheck disable=SC2086
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$checker" $files 2>&1 >/dev/null |
    awk '/Collected/ { print $4 }'
}
pairsOf() { awk -v n="$1" '$1 == n { print $2 }' checks.list | xargs head -1 | awk '{ print $2 }'; }

report() {
  echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(uname -r), load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "checker: $(file -b "$checker" | cut -d, -f1-4); floor and no-ops built with $floorCompiler"
  echo "rounds: $rounds for the short cases, 9 for the gigabyte cases, 5 for the tools (medians)"
  printf '%-14s %9.3f ms  %3d faults\n' noop "$(median noop)" "$(faults noop)"
  [ -x musl-noop ] && printf '%-14s %9.3f ms  %3d faults  %.2f x noop\n' musl-noop "$(median musl-noop)" \
    "$(faults musl-noop)" "$(ratio musl-noop noop)"
  echo
  echo "case           checker    floor    x floor  x noop  faults (floor)  instr/pair  targets"
  while read -r name _; do
    count=$(command -v valgrind >/dev/null && instructions "$name" || echo 0)
    perPair=$(awk -v c="$count" -v p="$(pairsOf "$name")" 'BEGIN { printf "%d", (p > 0 ? c / p : 0) }')
    toFloor=$(ratio "$name" "floor-$name")
    toNoop=$(ratio "$name" noop)
    targets=""
    case $name in
      plan | lines | plan-lf | lines-lf | shortest)
        targets="floor 1.15: $(verdict "$toFloor" 1.15), noop 0.85: $(verdict "$toNoop" 0.85)"
        [ "$count" = 0 ] || targets="$targets, 300 a pair: $(verdict "$perPair" 300)" ;;
      example) targets="floor 1.03: $(verdict "$toFloor" 1.03)" ;;
      bench) targets="noop 1.2: $(verdict "$toNoop" 1.2), iostream 0.2: $(verdict "$(ratio bench iostream)" 0.2)" ;;
      small) targets="noop 0.85: $(verdict "$toNoop" 0.85)" ;;
    esac
    printf '%-12s %7.3f ms %7.3f ms  %5.2f   %5.2f   %3d (%3d)   %9s    %s\n' "$name" "$(median "$name")" \
      "$(median "floor-$name")" "$toFloor" "$toNoop" "$(faults "$name")" "$(faults "floor-$name")" "$perPair" "$targets"
  done <checks.list
  echo
  echo "the floor with the checker's system calls and reads (floor.c -DCHECKER_CALLS): plan $(median calls-plan) ms," \
    "$(ratio calls-plan floor-plan) x floor, the checker $(ratio plan calls-plan) x it;" \
    "example $(median calls-example) ms, $(ratio calls-example floor-example) x floor, the checker $(ratio example calls-example) x it"
  echo "the glibc build (no musl): plan $(median glibc-plan) ms, $(ratio glibc-plan floor-plan) x floor," \
    "$(ratio glibc-plan plan) x the musl build; example $(median glibc-example) ms, $(ratio glibc-example example) x the musl build"
  printf 'iostream checker on the bench test: %.3f ms\n' "$(median iostream)"
  # A glibc program's start alone is about 1.6 times the checker's run: the
  # static glibc no-op is the adapter's floor.
  printf 'the ICPC adapter on the largest test: %.3f ms, %s x the checker; with --pictures %.3f ms, %s x;' \
    "$(median adapter)" "$(ratio adapter plan)" "$(median adapter-pictures)" "$(ratio adapter-pictures plan)"
  printf ' on the example %.3f ms, %s x the checker; the static glibc no-op %s x the checker on the largest test\n' \
    "$(median adapter-example)" "$(ratio adapter-example example)" "$(ratio noop plan)"
  printf 'a first token of 1 GiB of digits: %.3f ms, %s x small (1.2: %s)\n' "$(median digits)" "$(ratio digits small)" \
    "$(verdict "$(ratio digits small)" 1.2)"
  for name in blanks letter; do
    printf 'a plan, then 1 GiB of mixed blanks%s: %.1f ms, %s x wc -l (1.0: %s)\n' \
      "$([ $name = letter ] && echo ", a letter last")" "$(median $name)" "$(ratio $name wc)" \
      "$(verdict "$(ratio $name wc)" 1.0)"
  done
  echo
  echo "peak resident memory (KiB, VmHWM), target: at most 256 above noop's $(rss noop):"
  for name in plan lines example bench small digits blanks letter; do
    extra=$(($(rss "$name") - $(rss noop)))
    printf '  %-8s %6d  (%+d)  %s\n' "$name" "$(rss "$name")" "$extra" "$(verdict "$extra" 256)"
  done
  echo
  echo "the jury's tools (wall time, peak resident memory):"
  for name in $(for shape in $solveShapes; do echo "solve-$shape"; done) prepare judge visualize icpc-validator; do
    printf '  %-22s %9.1f ms  %7d KiB\n' "$name" "$(median "$name")" "$(rss "$name")"
  done

  if command -v valgrind >/dev/null; then
    echo
    echo "what remains between the checker and the floor on the plan case:"
    printf '  instructions (callgrind): checker %s, floor %s\n' "$(instructions plan)" \
      "$(valgrind --tool=callgrind --callgrind-out-file=/dev/null ./floor real-input.txt plan.txt real-answer.txt 2>&1 \
        >/dev/null | awk '/Collected/ { print $4 }')"
    if command -v strace >/dev/null; then
      calls() { strace -f -c -o calls.txt "$@" >/dev/null 2>&1 || true; awk '/total/ { print $4 }' calls.txt; }
      printf '  system calls: checker %s, floor %s\n' "$(calls "$checker" real-input.txt plan.txt real-answer.txt)" \
        "$(calls ./floor real-input.txt plan.txt real-answer.txt)"
    fi
    echo "  page faults: checker $(faults plan), floor $(faults floor-plan) (a few of each are the runner's fork)"
    echo "instructions on 1 GiB of blanks: $(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$checker" \
      small-input.txt blanks.txt small-answer.txt 2>&1 >/dev/null | awk '/Collected/ { print $4 }')"
    echo "heap (valgrind on the dynamically linked build, plan case):"
    valgrind "$root/build/release/checker-dynamic" real-input.txt plan.txt real-answer.txt 2>&1 >/dev/null |
      grep -o 'total heap usage: .*' | sed 's/^/  /'
  fi
}
report | tee report.txt
! grep -q MISSED report.txt

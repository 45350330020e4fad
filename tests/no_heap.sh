#!/usr/bin/env bash
# The checker makes no heap allocation on any path: valgrind's heap summary
# must read "0 allocs" on every bundled example, with and without a result
# file, and on the usage failure.
set -u
checker=$1
examples=$2
log=$(mktemp)
result=$(mktemp)
trap 'rm -f "$log" "$result"' EXIT
failed=0
expect_no_heap() {
  valgrind --error-exitcode=99 "$@" >/dev/null 2>"$log"
  if [ $? -eq 99 ] || ! grep -q 'total heap usage: 0 allocs, 0 frees, 0 bytes allocated' "$log"; then
    echo "heap use or memory error: $*"
    cat "$log"
    failed=1
  fi
}
for dir in "$examples"/*/; do
  expect_no_heap "$checker" "$dir/input.txt" "$dir/output.txt" "$dir/answer.txt"
  expect_no_heap "$checker" "$dir/input.txt" "$dir/output.txt" "$dir/answer.txt" "$result"
done
expect_no_heap "$checker"
[ $failed -eq 0 ] && echo "no heap allocation on any example"
exit $failed

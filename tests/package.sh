#!/usr/bin/env bash
# A problem package as judges take it: prepare --package, with and without
# --pictures, then the problem tool kit's verifyproblem on each package with
# three submissions written here
# (the jury's solver, its plan one microphone short, and words for a plan),
# each of which must get the verdict of its folder, with no error and no
# warning but the two that the problem's own files bring: code page 866 in
# the tests and CR LF in the plans.
#   package.sh JURY_DIR VERIFYPROBLEM
# Exit 77, with one line, when the tool kit is not there or cannot run here.
set -euo pipefail
jury=$1 verify=$2
if [ ! -x "$verify" ]; then
  echo "package test: skipped: no problem tool kit at $verify"
  exit 77
fi
if ! setup=$("$verify" --version 2>&1); then
  echo "package test: skipped: ${setup##*$'\n'}"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "package test: $*" >&2
  exit 1
}

tests=5
# The jury's solver on the test, its plan on standard output; short.py first
# takes one microphone away from a wing that has one.
solver() {
  cat <<EOF
import os, subprocess, sys, tempfile

with tempfile.TemporaryDirectory() as folder:
    test, plan = os.path.join(folder, "test"), os.path.join(folder, "plan")
    with open(test, "wb") as f:
        f.write(sys.stdin.buffer.read())
    subprocess.run(["$jury/solve", test, plan], check=True, stdout=subprocess.DEVNULL)
    with open(plan, "rb") as f:
        plan = f.read()
EOF
}
submissions=$scratch/submissions
mkdir -p "$submissions/accepted" "$submissions/wrong_answer"
{
  solver
  echo 'sys.stdout.buffer.write(plan)'
} >"$submissions/accepted/solver.py"
{
  solver
  cat <<'EOF'
first, rest = plan.split(b"\r\n", 1)
left, right = map(int, first.split())
if left > 0:
    left -= 1
else:
    right -= 1
sys.stdout.buffer.write(b"%d %d\r\n" % (left, right) + rest)
EOF
} >"$submissions/wrong_answer/short.py"
echo 'print("all the microphones on the left")' >"$submissions/wrong_answer/garbage.py"

explain() {
  echo "$log" >&2
  fail "$@"
}
# The package as prepare writes it unless asked, and with the pictures, whose
# flag the tool kit passes to the output validator, as judges do.
verifyPackage() {
  local folder=$scratch/package$1
  "$jury/prepare" "$folder" --tests $tests --seed 11 --package --name stagemics $1
  local package=$folder/stagemics
  cp -r "$submissions" "$package/submissions"
  local status=0
  "$verify" "$package" -p config validators data submissions >"$scratch/log" 2>&1 || status=$?
  log=$(cat "$scratch/log")
  [ $status = 0 ] || explain "verifyproblem exited with $status"
  grep -qxF "stagemics tested: 0 errors, $((2 * tests)) warnings" <<<"$log" || explain "not 0 errors and $((2 * tests)) warnings"
  for verdict in "AC submission solver.py" "WA submission short.py" "WA submission garbage.py"; do
    grep -qE "^ +$verdict \(Python 3\) OK: ${verdict%% *} " <<<"$log" || explain "no \"$verdict ... OK\""
  done
  local data="^WARNING The file $package/data/(sample|secret)/[0-9]+" others
  others=$(grep -E '^(WARNING|ERROR)' <<<"$log" | grep -vE "$data\.in could not be decoded as utf-8$" |
    grep -vE "$data\.ans contains non-standard line breaks\.$" || true)
  [ -z "$others" ] || explain "warnings other than code page 866 and CR LF: $others"
}
verifyPackage ""
verifyPackage --pictures
echo "package test: ok"

#!/usr/bin/env bash
# The installed layout and the packages, from a built tree:
#   install.sh BUILD_DIR EXAMPLES_DIR PREFIX_NAME VERSION
# The checker and the adapter in libexec/PREFIX with links in bin/, the
# tools prefixed in bin/, each working from there; then the DEB and TGZ
# packages hold the same files.
set -euo pipefail
build=$1 examples=$2 prefix=$3 version=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/usr" >/dev/null
bin=$scratch/usr/bin
[ -x "$scratch/usr/libexec/$prefix/checker" ] || fail "no libexec/$prefix/checker"
[ -x "$scratch/usr/libexec/$prefix/icpc-validator" ] || fail "no libexec/$prefix/icpc-validator"
for tool in checker icpc-validator validate solve generate prepare judge visualize; do
  [ -x "$bin/$prefix-$tool" ] || fail "no bin/$prefix-$tool"
done
report=$("$bin/$prefix-checker" "$examples"/shortage/{input,output,answer}.txt) && fail "shortage passed"
[ "$report" = "$(cat "$examples/shortage/expected.txt")" ] || fail "the linked checker reports otherwise"
[ "$("$bin/$prefix-judge" --version)" = "$prefix-judge $version" ] || fail "judge --version"

# The judge finds the installed checker on its own.
"$bin/$prefix-prepare" "$scratch/tests" --tests 2 --seed 3 --pairs 20 --plans
mkdir "$scratch/outputs"
cp "$scratch/tests/01.plan" "$scratch/outputs/01"
cp "$scratch/tests/02.plan" "$scratch/outputs/02"
[ "$("$bin/$prefix-judge" "$scratch/tests" "$scratch/outputs" | tail -1)" = "2 tests: 2 ok" ] || fail "judge"
# ... and the installed visualize for its page.
printf '0 0\r\n' >"$scratch/outputs/02"
"$bin/$prefix-judge" "$scratch/tests" "$scratch/outputs" --html "$scratch/report.html" >/dev/null && fail "judge passed a bad output"
grep -q "<svg" "$scratch/report.html" || fail "judge's page has no picture"
# The installed prepare copies the installed validator and adapter into a package.
"$bin/$prefix-prepare" "$scratch/contest" --tests 2 --seed 3 --pairs 20 --package
validators=$scratch/contest/microphones
cmp -s "$validators/output_validators/microphones/run" "$scratch/usr/libexec/$prefix/icpc-validator" ||
  fail "the package's adapter"
cmp -s "$validators/input_validators/microphones/validate" "$bin/$prefix-validate" || fail "the package's validator"

if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  (cd "$build" && cpack -G DEB -B "$scratch/packages" && cpack -G TGZ -B "$scratch/packages") >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack"; }
  deb=$(ls "$scratch"/packages/*.deb)
  contents=$(dpkg-deb -c "$deb")
  for path in "./usr/libexec/$prefix/checker" "./usr/bin/$prefix-judge" "./usr/bin/$prefix-checker -> ../libexec/$prefix/checker"; do
    grep -qF -- "$path" <<<"$contents" || fail "the package lacks $path"
  done
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version"
  archive=$(tar -tzf "$scratch"/packages/*.tar.gz)
  grep -qF "libexec/$prefix/icpc-validator" <<<"$archive" || fail "the archive lacks the adapter"
fi
echo "install test: ok"

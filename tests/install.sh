#!/usr/bin/env bash
# The installed layout and the packages, from a built tree:
#   install.sh BUILD_DIR EXAMPLES_DIR PREFIX_NAME VERSION TOOL...
# Installed as a package installs it, under /usr in a scratch root: the
# checker and the adapter in libexec/PREFIX with links in bin/, the tools
# prefixed in bin/, each working from there; a manual page for each program
# in bin/, which renders without a warning and names every option and exit
# code of the program's --help; the README and docs/ whose links all lead to
# an installed file. Then the DEB and TGZ packages hold the same files.
set -euo pipefail
build=$1 examples=$2 prefix=$3 version=$4
shift 4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

DESTDIR=$scratch cmake --install "$build" --prefix /usr >/dev/null
bin=$scratch/usr/bin
[ -x "$scratch/usr/libexec/$prefix/checker" ] || fail "no libexec/$prefix/checker"
[ -x "$scratch/usr/libexec/$prefix/icpc-validator" ] || fail "no libexec/$prefix/icpc-validator"
for tool in checker icpc-validator "$@"; do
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

# A manual page for each program in bin/, as man shows it (lintian's call)
# and as groff checks it, each warning a failure. A program with a --help
# has every option and exit code of it in its page, as the tag of an item.
if command -v man >/dev/null && command -v groff >/dev/null; then
  for program in "$bin"/*; do
    name=${program##*/}
    page=$scratch/usr/share/man/man1/$name.1.gz
    [ -f "$page" ] || fail "no manual page for $name"
    warnings=$(zcat "$page" | groff -k -ww -z -man -Tutf8 2>&1)$(
      LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$name.1: $warnings"
    [ "$name" = "$prefix-checker" ] && continue
    shown=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -l "$page" 2>/dev/null)
    help=$("$program" --help)
    for option in $(grep -oE '^  (-[a-z], |    )--[a-z-]+' <<<"$help" | grep -oE -- '--[a-z-]+'); do
      grep -qE -- "^ +(-[a-z], )?$option( |$)" <<<"$shown" || fail "$name.1 has no item $option"
    done
    for code in $(sed -n '/^Exit codes:/,/^$/p' <<<"$help" | grep -oE '^  [0-9]+'); do
      sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$shown" | grep -qE "^ +$code( |$)" || fail "$name.1 has no exit code $code"
    done
  done
else
  echo "install test: the manual pages are not checked: no man or groff (Debian: man-db, groff-base)"
fi

# Every link of the installed README and docs leads to an installed file.
docs=$scratch/usr/share/doc/$prefix-checker
for page in "$docs"/README.md "$docs"/docs/*.md; do
  for link in $(grep -oE '\]\([^)#]+' "$page" | cut -c3-); do
    case $link in *://*) continue ;; esac
    [ -e "$(dirname "$page")/$link" ] || fail "${page#"$docs"/} links to $link, which is not installed"
  done
done

if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  (cd "$build" && cpack -G DEB -B "$scratch/packages" && cpack -G TGZ -B "$scratch/packages") >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack"; }
  deb=$(ls "$scratch"/packages/*.deb)
  contents=$(dpkg-deb -c "$deb")
  for path in "./usr/libexec/$prefix/checker" "./usr/bin/$prefix-judge" "./usr/bin/$prefix-checker -> ../libexec/$prefix/checker" \
    "./usr/share/man/man1/$prefix-judge.1.gz" "./usr/share/doc/$prefix-checker/copyright"; do
    grep -qF -- "$path" <<<"$contents" || fail "the package lacks $path"
  done
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version"
  archive=$(tar -tzf "$scratch"/packages/*.tar.gz)
  grep -qF "libexec/$prefix/icpc-validator" <<<"$archive" || fail "the archive lacks the adapter"
fi
echo "install test: ok"

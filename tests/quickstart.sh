#!/usr/bin/env bash
# The README's quick start, its lines taken from the README itself and run as
# they stand, in order, each of them required to succeed:
#   quickstart.sh README BUILD_DIR
# They run from a scratch folder laid out as the checkout is, with build/release
# (BUILD_DIR) and examples/ where the README's paths expect them, so that the
# work/ folder the quick start makes is made afresh each time.
set -euo pipefail
readme=$(realpath "$1") build=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The indented lines of the section "## Quick start", up to the next heading.
sed -n '/^## Quick start$/,/^## /p' "$readme" | sed -n 's/^    //p' >"$scratch/quickstart"
[ -s "$scratch/quickstart" ] || { echo "quick start test: no quick start in $readme" >&2; exit 1; }
mkdir -p "$scratch/root/build"
ln -s "$build" "$scratch/root/build/release"
ln -s "$(dirname "$readme")/examples" "$scratch/root/examples"
(cd "$scratch/root" && bash -e "$scratch/quickstart") >"$scratch/log" 2>&1 || {
  cat "$scratch/log" >&2
  echo "quick start test: the quick start stopped (above)" >&2
  exit 1
}
[ -f "$scratch/root/work/contest/microphones/problem.yaml" ] || { echo "quick start test: no package made" >&2; exit 1; }
echo "quick start test: ok, $(wc -l <"$scratch/quickstart") lines"

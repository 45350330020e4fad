#!/usr/bin/env bash
# The Debian package, made both ways from the checkout's last commit:
#   deb.sh BUILD_DIR
# CPack from the built tree BUILD_DIR, and dpkg-buildpackage -us -uc -b in a
# clean clone (nocheck: the tests have run on this tree already). Both pass
# lintian with no error and no warning, the shipped override of
# statically-linked-binary being the only override used; and both hold the
# same files, byte for byte, with the same control fields but
# Installed-Size, which CPack counts its own way.
# Needs lintian, debhelper and dpkg-dev.
set -euo pipefail
build=$(realpath "$1")
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "package test: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$scratch/cpack") >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log" >&2
  fail "cpack"
}
git clone -q . "$scratch/clean/source"
(cd "$scratch/clean/source" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b) >"$scratch/dpkg.log" 2>&1 || {
  cat "$scratch/dpkg.log" >&2
  fail "dpkg-buildpackage"
}
made=$(ls "$scratch"/cpack/*.deb)
built=$(ls "$scratch"/clean/*.deb)

for deb in "$made" "$built"; do
  said=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian on ${deb#"$scratch"/}: $said"
  said=$(lintian --fail-on none --show-overrides "$deb" 2>&1)
  others=$(grep -E '^[EWO]:' <<<"$said" | grep -vE '^O: [^:]+: statically-linked-binary ' || true)
  [ -z "$others" ] || fail "lintian on ${deb#"$scratch"/}: $others"
  grep -q '^O: .*statically-linked-binary' <<<"$said" || fail "the override of statically-linked-binary is not used"
done

# What each holds: every entry's mode, owner, size and link, and its bytes.
listing() { dpkg-deb -c "$1" | awk '$6 != "./" { print $1, $2, $3, $6, $7, $8 }' | sort -k4; }
diff <(listing "$made") <(listing "$built") || fail "the packages hold other files"
mkdir "$scratch/made" "$scratch/built"
dpkg-deb -x "$made" "$scratch/made"
dpkg-deb -x "$built" "$scratch/built"
diff -r --no-dereference "$scratch/made" "$scratch/built" || fail "the packages' files differ"
fields() { dpkg-deb -f "$1" | grep -vE '^(Installed-Size:|$)' | sort; }
diff <(fields "$made") <(fields "$built") || fail "the packages' control fields differ"
echo "package test: ok, both lintian-clean and the same: $(dpkg-deb -c "$built" | wc -l) entries"

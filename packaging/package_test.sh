#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root as dpkg would
# install it, and runs both programs from there.
#
#   package_test.sh CPACK CPACK_CONFIG VERSION
set -uo pipefail
cpack=$1
config=$2
version=$3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-package.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! "$cpack" -G DEB --config "$config" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
debs=("$scratch"/out/kestrune_*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
  echo "FAIL: expected one kestrune_*.deb, found: ${debs[*]}"
  exit 1
fi
deb=${debs[0]}
echo "package: $(basename "$deb")"

[[ $(dpkg-deb -f "$deb" Package) == kestrune ]] || fail "package name"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "version $(dpkg-deb -f "$deb" Version), expected $version"
dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "no dependency on the C library"

root=$scratch/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
for f in usr/bin/kestrune usr/bin/kestrune-summary; do
  [[ -x $root/$f ]] || fail "$f missing or not executable"
done
for f in usr/share/man/man1/kestrune.1 usr/share/man/man1/kestrune-summary.1; do
  [[ -f $root/$f || -f $root/$f.gz ]] || fail "$f missing"
done

out=$("$root/usr/bin/kestrune" --version) || fail "kestrune --version exit status $?"
[[ $out == "kestrune $version" ]] || fail "kestrune --version printed '$out'"
out=$("$root/usr/bin/kestrune-summary" --version) || fail "kestrune-summary --version exit status $?"
[[ $out == "kestrune-summary $version" ]] || fail "kestrune-summary --version printed '$out'"
"$root/usr/bin/kestrune" --help | grep -q '^Usage: kestrune KEY$' || fail "kestrune --help"

if command -v man >/dev/null 2>&1; then
  page=$root/usr/share/man/man1/kestrune.1
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q 'EXIT STATUS' || fail "man -l $page"
fi

((failures)) && exit 1
echo "PASS: the package installs and kestrune --version runs from it"

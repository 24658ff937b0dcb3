#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian package, unpacks it into a scratch root as dpkg would
# install it, and runs both programs from there.  When lintian is installed,
# the package must pass it with no error and no warning.  Its dependencies
# carry versions (dpkg-shlibdeps), and where cpack cannot find
# dpkg-shlibdeps it makes no package and says what to install.
#
#   package_test.sh CPACK CPACK_CONFIG VERSION PACKAGE_VERSION
set -uo pipefail
cpack=$1
config=$2
version=$3
package_version=$4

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
[[ $(dpkg-deb -f "$deb" Version) == "$package_version" ]] ||
  fail "version $(dpkg-deb -f "$deb" Version), expected $package_version"
[[ $(dpkg-deb -f "$deb" Maintainer) != *@localhost* ]] || fail "maintainer $(dpkg-deb -f "$deb" Maintainer)"
(($(dpkg-deb -f "$deb" Description | wc -l) > 1)) || fail "no extended description"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *"libc6 (>= "* ]] || fail "no versioned dependency on the C library: Depends: $depends"
# The C++ runtime is linked in statically; a dependency on it would need a version too.
[[ $depends != *libstdc++6* || $depends == *"libstdc++6 (>= "* ]] ||
  fail "no versioned dependency on the C++ library: Depends: $depends"

# A search path without dpkg-shlibdeps: no package, and the reason.
if env PATH=/nonexistent "$cpack" -G DEB --config "$config" -B "$scratch/without" >"$scratch/without.log" 2>&1; then
  fail "cpack made a package without dpkg-shlibdeps: $(ls "$scratch"/without/*.deb 2>/dev/null)"
elif ! grep -q 'install the Debian package dpkg-dev' "$scratch/without.log"; then
  cat "$scratch/without.log"
  fail "cpack without dpkg-shlibdeps did not say what to install"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
for f in usr/bin/kestrune usr/bin/kestrune-summary; do
  [[ -x $root/$f ]] || fail "$f missing or not executable"
done
for f in usr/share/man/man1/kestrune.1.gz usr/share/man/man1/kestrune-summary.1.gz \
  usr/share/doc/kestrune/changelog.Debian.gz; do
  gzip -t "$root/$f" 2>/dev/null || fail "$f missing or not gzip"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  "$root/usr/share/doc/kestrune/copyright" || fail "usr/share/doc/kestrune/copyright missing or not machine-readable"
for f in usr/bin/kestrune usr/bin/kestrune-summary; do
  if command -v readelf >/dev/null 2>&1 && readelf -S "$root/$f" | grep -q '\.debug_\|\.symtab'; then
    fail "$f is not stripped"
  fi
done

out=$("$root/usr/bin/kestrune" --version) || fail "kestrune --version exit status $?"
[[ $out == "kestrune $version" ]] || fail "kestrune --version printed '$out'"
out=$("$root/usr/bin/kestrune-summary" --version) || fail "kestrune-summary --version exit status $?"
[[ $out == "kestrune-summary $version" ]] || fail "kestrune-summary --version printed '$out'"
"$root/usr/bin/kestrune" --help | grep -q '^Usage: kestrune KEY$' || fail "kestrune --help"

if command -v man >/dev/null 2>&1; then
  page=$root/usr/share/man/man1/kestrune.1.gz
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q 'EXIT STATUS' || fail "man -l $page"
fi

if command -v lintian >/dev/null 2>&1; then
  # Every tag is shown; errors and warnings fail the test.
  lintian --display-info --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1
  lintian_status=$?
  echo "lintian $(basename "$deb"):"
  sed 's/^/  /' "$scratch/lintian.log"
  ((lintian_status == 0)) || fail "lintian exit status $lintian_status"
else
  echo "lintian not installed: the package is not checked by it"
fi

((failures)) && exit 1
echo "PASS: the package installs and kestrune --version runs from it"

#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the two programs (the `programs` preset: no tests, no benchmarks, so
# nothing but a C++ compiler, CMake and make is needed) and runs kestrune on
# a scratch copy of this example in scratch/demo: the first run creates the
# table for the current year and merges the provider's last three days into
# it; later runs load that table and merge again.  The example itself stays
# as shipped; remove scratch/demo to start over.
#
# On Debian, the compiler (g++), CMake and make are installed first when
# they are missing (scripts/install-packages: as root, or through sudo);
# elsewhere it says what is missing.  The build shows its own progress.
#
#   run_demo.sh [CMAKE_CONFIGURE_OPTION...]
#
# KESTRUNE_DEMO_BUILD and KESTRUNE_DEMO_DIR, when set, name the build
# directory (default build/programs) and the scratch directory.
# KESTRUNE_DEMO_PROGRAMS names a build whose programs are run as they are
# (its Utilities/kestrune): nothing is installed, configured or built.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
build=${KESTRUNE_DEMO_BUILD:-$top/build/programs}
demo=${KESTRUNE_DEMO_DIR:-$top/scratch/demo}
started=$SECONDS

if [ -n "${KESTRUNE_DEMO_PROGRAMS:-}" ]; then
  build=$KESTRUNE_DEMO_PROGRAMS
else
  # Whether the cmake found is 3.25 or later.
  recent_cmake() {
    local version
    version=$(cmake --version 2>/dev/null | sed -n '1s/^cmake version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
    [ -n "$version" ] || return 1
    read -r major minor <<<"$version"
    ((major > 3 || (major == 3 && minor >= 25)))
  }

  # The tools the build needs, as Debian packages.
  packages=()
  if [ -n "${CXX:-}" ]; then
    command -v "${CXX%% *}" >/dev/null 2>&1 || packages+=(g++)
  elif ! command -v c++ >/dev/null 2>&1 && ! command -v g++ >/dev/null 2>&1 && ! command -v clang++ >/dev/null 2>&1; then
    packages+=(g++)
  fi
  recent_cmake || packages+=(cmake)
  [ -n "${CMAKE_GENERATOR:-}" ] || command -v make >/dev/null 2>&1 || packages+=(make)
  if ((${#packages[@]})); then
    echo "== the build needs ${packages[*]}"
    if ! command -v dpkg-query >/dev/null 2>&1; then
      echo "run_demo.sh: install a C++20 compiler (GCC 12 or later), CMake 3.25 or later and make, then run it again" >&2
      exit 1
    fi
    "$top/scripts/install-packages" "${packages[@]}"
    if ! recent_cmake; then
      echo "run_demo.sh: CMake 3.25 or later is needed; this system's is $(cmake --version | head -n 1)" >&2
      exit 1
    fi
  fi

  echo "== configuring the programs preset in $build"
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  if ! cmake --preset programs -S "$top" -B "$build" "$@" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  jobs=$(nproc 2>/dev/null || echo 2)
  echo "== building kestrune, kestrune-summary and their manual pages ($jobs jobs at a time)"
  cmake --build "$build" -j "$jobs"
  echo "== built in $((SECONDS - started)) s"
fi

mkdir -p "$demo/debug"
key=$(date +%Y)
cp "$here/2024_Kestrune.cfg" "$demo/${key}_Kestrune.cfg"
"$here/make_provider_file.sh" "$demo/provider_hourly.txt"

cd "$demo"
echo "== kestrune $key in $demo"
status=0
"$build/Utilities/kestrune" "$key" || status=$?
echo "== exit status $status"
echo "== the table rows the provider file filled (hourly_table.txt):"
head -n 1 hourly_table.txt
grep -v 'yyyy-mm-dd' hourly_table.txt | tail -n +2 | tail -n 8
echo "== runReport.txt:"
cat runReport.txt
exit "$status"

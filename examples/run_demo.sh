#!/usr/bin/env bash
# Builds the two programs (the `programs` preset: no tests, no benchmarks, so
# nothing but a C++ compiler and CMake is needed) and runs kestrune on a
# scratch copy of this example in scratch/demo: the first run creates the
# table for the current year and merges the provider's last three days into
# it; later runs load that table and merge again.  The example itself stays
# as shipped; remove scratch/demo to start over.
#
#   run_demo.sh [CMAKE_CONFIGURE_OPTION...]
#
# KESTRUNE_DEMO_BUILD and KESTRUNE_DEMO_DIR, when set, name the build
# directory (default build/programs) and the scratch directory.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
build=${KESTRUNE_DEMO_BUILD:-$top/build/programs}
demo=${KESTRUNE_DEMO_DIR:-$top/scratch/demo}
cmake --preset programs -S "$top" -B "$build" "$@" >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build" -j "$jobs" --target kestrune kestrune-summary >/dev/null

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

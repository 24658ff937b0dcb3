#!/usr/bin/env bash
# Builds kestrune and runs it on a scratch copy of this example in
# scratch/demo: the first run creates the table for the current year and
# merges the provider's last three days into it; later runs load that table and
# merge again.  The example itself stays as shipped; remove scratch/demo to
# start over.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
cmake --preset default -S "$top" >/dev/null
cmake --build --preset default --target kestrune kestrune-summary >/dev/null

demo="$top/scratch/demo"
mkdir -p "$demo/debug"
key=$(date +%Y)
cp "$here/2024_Kestrune.cfg" "$demo/${key}_Kestrune.cfg"
"$here/make_provider_file.sh" "$demo/provider_hourly.txt"

cd "$demo"
echo "== kestrune $key in $demo"
status=0
"$top/build/default/Utilities/kestrune" "$key" || status=$?
echo "== exit status $status"
echo "== the table rows the provider file filled (hourly_table.txt):"
head -n 1 hourly_table.txt
grep -v 'yyyy-mm-dd' hourly_table.txt | tail -n +2 | tail -n 8
echo "== runReport.txt:"
cat runReport.txt
exit "$status"

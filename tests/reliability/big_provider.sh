#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A provider file of 1 GB, almost all of it other years, is read as a
# stream: the run's peak memory stays near that of a run on a small file.
#   big_provider.sh KESTRUNE_BINARY [MEGABYTES]
source "$(dirname "$0")/lib.sh"
megabytes=${2:-1000}
[[ -x /usr/bin/time ]] || { echo "GNU time is not installed (Debian package time)"; exit 1; }
work=$scratch/work
mkdir -p "$work/debug"
configuration "$work/2024_Kestrune.cfg" provider.txt table.txt G001 G002 G003
header=$'G001 G002 G003 G004 G005 G006 G007 G008 G009 G010\r'
record=$'2015-06-01 01:00 1.5 2.5 3.5 4.5 5.5 6.5 7.5 8.5 9.5 10.5\r'
last=$'2024-01-01 01:00 11.5 12.5 13.5 14.5 15.5 16.5 17.5 18.5 19.5 20.5\r'

peak_kib() {  # the peak resident memory of one run, in KiB
  rm -f "$work/table.txt"
  (cd "$work" && exec /usr/bin/time -f '%M' -o "$scratch/peak" "${at_run_date[@]}" "$binary" 2024) \
    >/dev/null 2>"$scratch/err" || fail "run failed: $(head -c 200 "$scratch/err")"
  cat "$scratch/peak"
}

{ echo "$header"; echo "$record"; echo "$last"; } >"$work/provider.txt"
small=$(peak_kib)
{ echo "$header"; yes "$record" | head -n "$((megabytes * 1000 * 1000 / (${#record} + 1)))"; echo "$last"; } >"$work/provider.txt"
start=$(date +%s%N)
big=$(peak_kib)
ms=$(( ($(date +%s%N) - start) / 1000000 ))
grep -q '^2024-01-01 01:00      11.500      12.500      13.500' "$work/table.txt" || fail "the last record did not land"
echo "peak memory: ${small} KiB on a small provider file, ${big} KiB on ${megabytes} MB (read in ${ms} ms)"
((big <= small + 8192)) || fail "the big file took $((big - small)) KiB more"
finish

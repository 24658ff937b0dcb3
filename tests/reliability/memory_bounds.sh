#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Memory bounded by what a run needs, not by what a file claims: a provider
# file of one line of 1 GB, and configurations whose location count no file
# of their size could hold.  Each run's peak resident memory stays near that
# of a small run, and the count fails at once.
#   memory_bounds.sh KESTRUNE_BINARY [MEGABYTES]
source "$(dirname "$0")/lib.sh"
megabytes=${2:-1000}
[[ -x /usr/bin/time ]] || { echo "GNU time is not installed (Debian package time)"; exit 1; }
work=$scratch/work
mkdir -p "$work/debug"
configuration "$work/2024_Kestrune.cfg" provider.txt table.txt G001 G002 G003
header=$'G001 G002 G003\r'
last=$'2024-01-01 01:00 11.5 12.5 13.5\r'

# measure EXPECTED_STATUS: sets kib and ms to the peak resident memory of
# one run in KiB and its time in ms.
measure() {
  local expected=$1 status seconds
  rm -f "$work/table.txt"
  (cd "$work" && exec /usr/bin/time -f '%M %e' -o "$scratch/peak" "${at_run_date[@]}" "$binary" 2024) \
    >"$scratch/out" 2>"$scratch/err"
  status=$?
  ((status == expected)) || fail "exit status $status, not $expected: $(head -c 300 "$scratch/err")"
  # GNU time puts "Command exited with non-zero status N" first then.
  read -r kib seconds < <(tail -n 1 "$scratch/peak")
  ms=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 1000 }')
}

{ echo "$header"; echo "$last"; } >"$work/provider.txt"
measure 0
small=$kib

# One line of 1 GB: a date, an hour and then values without end.
{
  echo "$header"
  printf '2024-01-02 01:00 '
  head -c $((megabytes * 1000 * 1000)) /dev/zero | tr '\0' '7'
  printf '\r\n'
  echo "$last"
} >"$work/provider.txt"
measure 0
big=$kib big_ms=$ms
grep -q '^2024-01-01 01:00      11.500      12.500      13.500' "$work/table.txt" || fail "the record after the long line did not land"
garbage=$(grep -c '^ Garbage in the hourlyc.txt file' "$work/runReport.txt")
((garbage == 1)) || fail "the long line gave $garbage garbage lines, not 1"
echo "peak memory: ${small} KiB on a small provider file, ${big} KiB with one line of ${megabytes} MB (${big_ms} ms)"
((big <= small + 8192)) || fail "the long line took $((big - small)) KiB more"
rm -f "$work/provider.txt"

# One line of 50 MB in the table (its third line), and in the configuration
# (its free first line): neither is held; the table's stops the run with
# status 65 and a line that says so, the configuration's is error 59.
long_line() { head -c $((50 * 1000 * 1000)) /dev/zero | tr '\0' '7'; }
{ echo "$header"; echo "$last"; } >"$work/provider.txt"
placeholder_table "$scratch/table" 3 4
measure_table() {
  local expected=$1 status seconds
  (cd "$work" && exec /usr/bin/time -f '%M %e' -o "$scratch/peak" "${at_run_date[@]}" "$binary" 2024) \
    >"$scratch/out" 2>"$scratch/err"
  status=$?
  ((status == expected)) || fail "exit status $status, not $expected: $(head -c 300 "$scratch/err")"
  read -r kib seconds < <(tail -n 1 "$scratch/peak")
}
{ head -n 2 "$scratch/table"; long_line; printf '\r\n'; tail -n 2 "$scratch/table"; } >"$work/table.txt"
cp "$work/table.txt" "$scratch/long_table"
measure_table 65
[[ $(cat "$scratch/err") == "kestrune: table.txt line 3 is longer than a line of a table of 3 locations can be (65588 characters): check the table file name in 2024_Kestrune.cfg, or mend the line" ]] ||
  fail "50 MB table line: error stream '$(head -c 300 "$scratch/err")'"
cmp -s "$work/table.txt" "$scratch/long_table" || fail "50 MB table line: the table was changed"
echo "peak memory: ${kib} KiB with a table line of 50 MB (${small} KiB on a small run)"
((kib <= small + 8192)) || fail "the 50 MB table line took $((kib - small)) KiB more"
mv "$work/2024_Kestrune.cfg" "$scratch/cfg"
{ long_line; printf '\r\n'; tail -n +2 "$scratch/cfg"; } >"$work/2024_Kestrune.cfg"
measure 59
echo "peak memory: ${kib} KiB with a configuration line of 50 MB"
((kib <= small + 8192)) || fail "the 50 MB configuration line took $((kib - small)) KiB more"
mv "$scratch/cfg" "$work/2024_Kestrune.cfg"
rm -f "$work/table.txt"

# Counts no configuration file of this size can hold: error 24 at once.
{ echo "$header"; echo "$last"; } >"$work/provider.txt"
for count in 1000000000 2147483647; do
  {
    printf 'Memory test\r\nInput file  provider.txt\r\nTable file  table.txt\r\n'
    printf 'Locations: %d\r\nNames:\r\nG001\r\nG002\r\n' "$count"
  } >"$work/2024_Kestrune.cfg"
  measure 24
  [[ $(cat "$scratch/err") == "kestrune: 2024_Kestrune.cfg line 4 says Locations: $count but only 2 names follow: add the missing names, one per line, or lower the count
kestrune: error 24: end of file during read, file 2024_Kestrune.cfg" ]] ||
    fail "count $count: error stream '$(cat "$scratch/err")'"
  echo "count $count: error 24 after ${ms} ms, peak ${kib} KiB"
  ((kib <= small + 8192)) || fail "count $count took $((kib - small)) KiB more than a small run"
  ((ms <= 2000)) || fail "count $count took $ms ms"
done
finish

#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A rewrite whose writes fail part way (CASE size_limit: a file size limit;
# CASE full_file_system: a full file system, skipped where one cannot be
# made): the old table stays byte for byte, no temporary file is left, and
# the report says why.
#   failed_write.sh KESTRUNE_BINARY CASE
source "$(dirname "$0")/lib.sh"
case_name=${2:?usage: failed_write.sh KESTRUNE_BINARY size_limit|full_file_system}
work=$scratch/work
mkdir -p "$work/debug" "$work/small"
configuration "$work/2024_Kestrune.cfg" provider.txt table.txt G001 G002 G003
printf 'G001 G002 G003\r\n2024-01-01 01:00 1.5 2.5 3.5\r\n' >"$work/provider.txt"
placeholder_table "$work/table.txt" 3
cp "$work/table.txt" "$scratch/old"

# A file system of 600 KiB holding a 470 KiB table has no room for the new one.
if [[ $case_name == full_file_system ]]; then
  [[ $(id -u) == 0 ]] || skip "full file system: only root can mount a small tmpfs"
  mount -t tmpfs -o size=600k kestrune-test "$work/small" 2>"$scratch/err" ||
    skip "full file system: no tmpfs here: $(cat "$scratch/err")"
  trap 'umount "$work/small" 2>/dev/null; rm -rf "$scratch"' EXIT
  configuration "$work/2024_Kestrune.cfg" provider.txt small/table.txt G001 G002 G003
  cp "$scratch/old" "$work/small/table.txt"
  run_in "$work" 2024 >"$scratch/out" 2>"$scratch/err"
  status=$?
  ((status == 38)) || fail "full file system: exit status $status, not 38"
  expected="kestrune: error 38: error during write (No space left on device), file small/table.txt"
  [[ $(cat "$scratch/err") == "$expected" ]] || fail "full file system: error stream '$(cat "$scratch/err")'"
  cmp -s "$work/small/table.txt" "$scratch/old" || fail "full file system: the old table changed"
  no_leftovers "$work/small"
  umount "$work/small"
  finish
fi
[[ $case_name == size_limit ]] || { echo "unknown case: $case_name" >&2; exit 2; }

# Files may grow to 100 KiB only; the limit's signal is ignored, so the
# write fails with an error instead of ending the process.
(cd "$work" && trap '' XFSZ && ulimit -f 100 && exec "${at_run_date[@]}" "$binary" 2024) \
  >"$scratch/out" 2>"$scratch/err"
status=$?
((status == 38)) || fail "size limit: exit status $status, not 38"
expected="kestrune: error 38: error during write (File too large), file table.txt"
[[ $(cat "$scratch/err") == "$expected" ]] || fail "size limit: error stream '$(cat "$scratch/err")'"
cmp -s "$work/table.txt" "$scratch/old" || fail "size limit: the old table changed"
no_leftovers "$work"

# The same limit in an ordinary shell, which leaves SIGXFSZ at its default:
# the run ignores the signal itself, so the write fails the same way.
(cd "$work" && ulimit -f 100 && exec "${at_run_date[@]}" "$binary" 2024) >"$scratch/out" 2>"$scratch/err"
status=$?
((status == 38)) || fail "size limit, SIGXFSZ at its default: exit status $status, not 38"
[[ $(cat "$scratch/err") == "$expected" ]] || fail "size limit, SIGXFSZ at its default: error stream '$(cat "$scratch/err")'"
cmp -s "$work/table.txt" "$scratch/old" || fail "size limit, SIGXFSZ at its default: the old table changed"
no_leftovers "$work"

# The limit falls inside the run report's end line: the report keeps its
# whole lines only, and the next run appends after a whole line.
report=$scratch/report
mkdir -p "$report/debug"
configuration "$report/2024_Kestrune.cfg" provider.txt table.txt G001
printf 'G001\r\n2024-01-01 01:00 1.5\r\n' >"$report/provider.txt"
limit_blocks=300  # the table (263 KB) fits, the report reaches the limit
start_line=$' Kestr.exe - started\r\n'
kept_size=$((limit_blocks * 1024 - 5))
{ printf ' earlier run\r\n'; head -c $((kept_size - ${#start_line} - 16)) /dev/zero | tr '\0' x; printf '\r\n'; } \
  >"$report/runReport.txt"
(cd "$report" && ulimit -f "$limit_blocks" && exec "${at_run_date[@]}" "$binary" 2024) >"$scratch/out" 2>"$scratch/err"
status=$?
# The end line comes after the merge: status 75, and a line that says so.
((status == 75)) || fail "run report at the limit: exit status $status, not 75"
[[ $(cat "$scratch/err") == "kestrune: error 38: error during write (File too large), file runReport.txt
kestrune: table.txt was merged; the run's end line was not written to runReport.txt" ]] ||
  fail "run report at the limit: error stream '$(cat "$scratch/err")'"
size=$(stat -c %s "$report/runReport.txt")
((size == kept_size)) || fail "run report at the limit: $size bytes, not the $kept_size before the end line"
cmp -s <(tail -c ${#start_line} "$report/runReport.txt") <(printf '%s' "$start_line") ||
  fail "run report at the limit: it does not end with the whole start line"

finish

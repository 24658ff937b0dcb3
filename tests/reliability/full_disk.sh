#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The file system fills up as a line goes into the run report (the end line,
# or a garbage line): the run ends with error 38 and the reason (status 75
# and a line saying the table was merged, for the end line, which comes after
# the merge), and the report ends with the last whole line, so the next run
# appends after a whole line.  A full disk under the missing-data file, which
# is written whole after the merge, is status 75 the same way.  Needs root,
# to mount a small tmpfs.
#   full_disk.sh KESTRUNE_BINARY
source "$(dirname "$0")/lib.sh"
[[ $(id -u) == 0 ]] || skip "only root can mount a small tmpfs"
work=$scratch/work
tables=$scratch/tables
mkdir -p "$work" "$tables"
mount -t tmpfs -o size=256k kestrune-full "$work" 2>"$scratch/err" || skip "no tmpfs here: $(cat "$scratch/err")"
trap 'umount "$work" 2>/dev/null; rm -rf "$scratch"' EXIT
# Only the run report lives on the small file system: the missing-data
# file (through a link) and the table lie outside it.
mkdir "$scratch/debug"
ln -s "$scratch/debug" "$work/debug"
page=$(getconf PAGESIZE)
start_line=$' Kestr.exe - started\r\n'

# fill_case NAME PROVIDER_RECORD BYTES_BEFORE: the report is made to end 5
# bytes before a page boundary once the lines before the failing one (of
# BYTES_BEFORE bytes) are in, the file system is filled, and the run is
# started.  The end line (31 bytes) and the garbage line (34) then start in
# the last page and need another.
fill_case() {
  local name=$1 record=$2 before=$3 want_status=$4 merged=$5
  rm -f "$work/filler" "$work/runReport.txt"
  configuration "$work/2024_Kestrune.cfg" provider.txt "$tables/table.txt" G001
  printf 'G001\r\n%s\r\n' "$record" >"$work/provider.txt"
  rm -f "$tables/table.txt"
  local size=$((page - before - 5))
  { printf ' earlier run\r\n'; head -c $((size - 16)) /dev/zero | tr '\0' x; printf '\r\n'; } >"$work/runReport.txt"
  local kept_size=$((size + before))
  dd if=/dev/zero of="$work/filler" bs=4k 2>/dev/null
  dd if=/dev/zero of="$work/filler" bs=1 oflag=append conv=notrunc 2>/dev/null
  run_in "$work" 2024 >"$scratch/out" 2>"$scratch/err"
  local status=$?
  ((status == want_status)) || fail "$name: exit status $status, not $want_status: $(cat "$scratch/err")"
  local expected="kestrune: error 38: error during write (No space left on device), file runReport.txt$merged"
  [[ $(cat "$scratch/err") == "$expected" ]] || fail "$name: error stream '$(cat "$scratch/err")'"
  local got
  got=$(stat -c %s "$work/runReport.txt")
  ((got == kept_size)) || fail "$name: run report of $got bytes, not the $kept_size before the line"
  [[ $(tail -c 2 "$work/runReport.txt" | od -An -c | tr -d ' ') == '\r\n' ]] ||
    fail "$name: the run report ends in part of a line: $(tail -c 20 "$work/runReport.txt" | od -An -c)"
  # With room again, the next run's first line follows a whole line.
  rm -f "$work/filler"
  run_in "$work" 2024 >/dev/null 2>&1 ||
    fail "$name: the run after room was made failed"
  cmp -s <(tail -c +$((kept_size + 1)) "$work/runReport.txt" | head -c ${#start_line}) <(printf '%s' "$start_line") ||
    fail "$name: the next run's start line does not follow a whole line"
}

# The end line: the start line still fits, the end line does not.
fill_case "end line" "2024-01-01 01:00 1.5" "${#start_line}" 75 \
  $'\n'"kestrune: $tables/table.txt was merged; the run's end line was not written to runReport.txt"
# A garbage line: it comes after the start line and no longer fits.
fill_case "garbage line" "2024-01-01 01:00 x" "${#start_line}" 38 ""
umount "$work"

# The missing-data file on a full file system: its lines reach the disk when
# it is closed, after the table was replaced.
rm -rf "$work"/* "$scratch/debug" "$tables"/*
mkdir -p "$work/debug"
mount -t tmpfs -o size=64k kestrune-full "$work/debug" 2>"$scratch/err" || skip "no tmpfs here: $(cat "$scratch/err")"
trap 'umount "$work/debug" 2>/dev/null; rm -rf "$scratch"' EXIT
configuration "$work/2024_Kestrune.cfg" provider.txt "$tables/table.txt" G001
printf 'G001\r\n2024-01-01 01:00 1.5\r\n' >"$work/provider.txt"
dd if=/dev/zero of="$work/debug/filler" bs=4k 2>/dev/null
run_in "$work" 2024 >"$scratch/out" 2>"$scratch/err"
status=$?
((status == 75)) || fail "missing-data file: exit status $status, not 75: $(cat "$scratch/err")"
expected="kestrune: error 38: error during write (No space left on device), file debug/missing QV data
kestrune: $tables/table.txt was merged; debug/missing QV data was not written whole"
[[ $(cat "$scratch/err") == "$expected" ]] || fail "missing-data file: error stream '$(cat "$scratch/err")'"
grep -q $'^2024-01-01 01:00       1.500\r$' "$tables/table.txt" || fail "missing-data file: the table was not merged"
umount "$work/debug"
finish

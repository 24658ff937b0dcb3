#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A standard output that is closed or full never ends a run with status 0.
# kestrune merges the table all the same, then says it was merged and what
# was not written (status 75; a dry run, which merges nothing: error 38);
# kestrune-summary says why its output failed (status 1).  With standard
# output closed, no file of the run takes its place: the table and the
# run report are what a run with a console writes.  Runs with standard output
# closed do without libfaketime, which would open a file of its own on the
# free descriptor before the program starts: the table's year is given with
# --year instead.
#   console.sh KESTRUNE_BINARY KESTRUNE_SUMMARY_BINARY
source "$(dirname "$0")/lib.sh"
summary=$(realpath "${2:?usage: $0 KESTRUNE_BINARY KESTRUNE_SUMMARY_BINARY}")
work=$scratch/work

fresh() {
  rm -rf "$work" && mkdir -p "$work/debug"
  configuration "$work/2024_Kestrune.cfg" prov.txt table.txt G001 G002
  printf 'G001 G002\r\n2024-01-02 00:00 1.5 2.5\r\n' >"$work/prov.txt"
  placeholder_table "$work/table.txt" 2
}
# The table and run report a run with a console leaves.
fresh
(cd "$work" && exec "$binary" --year 2024 2024) >/dev/null 2>&1 || fail "the run with a console failed"
cp "$work/table.txt" "$scratch/table.merged"
cp "$work/runReport.txt" "$scratch/report.merged"

closed="(Bad file descriptor)"
full="(No space left on device)"
# case OUTPUT STATUS MESSAGE OPTION...: kestrune OPTIONs 2024 with standard
# output closed (OUTPUT "closed") or on /dev/full.
case_of() {
  local output=$1 want=$2 message=$3
  shift 3
  fresh
  if [[ $output == closed ]]; then
    (cd "$work" && exec "$binary" --year 2024 "$@" 2024) 2>"$scratch/err" >&-
  else
    (cd "$work" && exec "$binary" --year 2024 "$@" 2024) 2>"$scratch/err" >/dev/full
  fi
  local status=$?
  ((status == want)) || fail "$output $*: exit status $status, not $want: $(cat "$scratch/err")"
  [[ $(cat "$scratch/err") == "$message" ]] || fail "$output $*: error stream '$(cat "$scratch/err")'"
  if [[ " $* " != *" --dry-run "* ]]; then
    cmp -s "$work/table.txt" "$scratch/table.merged" || fail "$output $*: the table is not the merged one"
    cmp -s "$work/runReport.txt" "$scratch/report.merged" || fail "$output $*: the run report differs"
  fi
  no_leftovers "$work"
}
case_of closed 75 "kestrune: table.txt was merged; standard output was not written whole $closed"
case_of full 75 "kestrune: table.txt was merged; standard output was not written whole $full"
case_of closed 75 "kestrune: table.txt was merged; its changes were not written to standard output $closed" --changes -
case_of full 75 "kestrune: table.txt was merged; its changes were not written to standard output $full" --changes -
case_of full 38 "kestrune: error 38: error during write $full, file standard output" --dry-run
case_of closed 38 "kestrune: error 38: error during write $closed, file standard output" --dry-run --changes -

# --help and --version that do not reach standard output: error 38.
for option in --help --version; do
  "$binary" "$option" >/dev/full 2>"$scratch/err"
  status=$?
  ((status == 38)) || fail "$option on /dev/full: exit status $status, not 38"
  [[ $(cat "$scratch/err") == "kestrune: error 38: error during write $full, file standard output" ]] ||
    fail "$option on /dev/full: error stream '$(cat "$scratch/err")'"
done

# kestrune-summary: every output to standard output, closed and full.
fresh
(cd "$work" && exec "$binary" --year 2024 2024) >/dev/null 2>&1 || fail "the run before the summaries failed"
for options in "" "--csv" "--svg -" "--table-csv -" "--gaps"; do
  for output in closed full; do
    if [[ $output == closed ]]; then
      (cd "$work" && exec "$summary" $options 2024) 2>"$scratch/err" >&-
    else
      (cd "$work" && exec "$summary" $options 2024) 2>"$scratch/err" >/dev/full
    fi
    status=$?
    reason=$([[ $output == closed ]] && echo "Bad file descriptor" || echo "No space left on device")
    ((status == 1)) || fail "summary $options, $output: exit status $status, not 1"
    [[ $(cat "$scratch/err") == "kestrune-summary: error writing standard output: $reason" ]] ||
      fail "summary $options, $output: error stream '$(cat "$scratch/err")'"
  done
done
cmp -s "$work/table.txt" "$scratch/table.merged" || fail "the summaries changed the table"
finish

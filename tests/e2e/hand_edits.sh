#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The table as an operator edits it by hand, through the real binaries with
# the date fixed: a row that no longer lines up stops the run (status 65,
# every file as it was) and the summary the same way; an erased value is
# missing, with a note; a whole number and an extra value at the end are
# read as the manual page says.  Then the turn of the year, following the
# commands the stop prints, literally, and last year's table looked at with
# kestrune-summary --table.
#   hand_edits.sh KESTRUNE KESTRUNE_SUMMARY
set -uo pipefail

skip=77
binary=$(realpath "${1:?usage: $0 KESTRUNE KESTRUNE_SUMMARY}")
summary=$(realpath "${2:?usage: $0 KESTRUNE KESTRUNE_SUMMARY}")
source "$(dirname "$0")/../fake_date.sh"
[[ -n $libfaketime ]] || { echo "libfaketime.so.1 not found (Debian package faketime): skipped"; exit $skip; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-edits.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL $case_name: $*"; failures=$((failures + 1)); }
started=$' Kestr.exe - started\r'

# configuration FILE TABLE: the example's configuration, MILL FORD WEIR.
configuration() {
  printf 'Hourly flows of the Mill Brook gauges\r\nInput file  provider.txt\r\nTable file  %s\r\nLocations: 3\r\nNames:\r\nMILL\r\nFORD\r\nWEIR\r\n' \
    "$2" >"$1"
}

# year_table FILE YEAR: the table a run of YEAR leaves, every row labelled
# with its hour, value k + i/4 in column i.
year_table() {
  awk -v year="$2" 'BEGIN {
    leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0
    split("31 " (leap ? 29 : 28) " 31 30 31 30 31 31 30 31 30 31", days, " ")
    rows = leap ? 8784 : 8760
    printf "     date & time%12s%12s%12s\r\n", "MILL", "FORD", "WEIR"
    for (k = 1; k <= rows; k++) {
      d = int(k / 24); h = k % 24; y = year; m = 1
      while (m <= 12 && d >= days[m]) { d -= days[m]; m++ }
      if (m > 12) { y = year + 1; m = 1 }
      printf "%04d-%02d-%02d %02d:00", y, m, d + 1, h
      for (i = 1; i <= 3; i++) printf "%12.3f", k + i / 4
      printf "\r\n"
    }
  }' >"$1"
}

fresh() {
  work=$scratch/$case_name/work
  mkdir -p "$work/debug"
  configuration "$work/2024_Kestrune.cfg" table.txt
  year_table "$work/table.txt" 2024
  printf 'MILL FORD WEIR\r\n2024-07-01 05:00 7.5 8.5 9.5\r\n' >"$work/provider.txt"
  printf ' an earlier run\r\n' >"$work/runReport.txt"
  printf ' opened  by an earlier run\r\n' >"$work/debug/missing QV data"
}

# at DATE PROGRAM ARGUMENT...: PROGRAM in $work at DATE; status, out and err set.
at() {
  local date=$1
  shift
  (cd "$work" && LD_PRELOAD=$libfaketime FAKETIME="@$date" exec "$@") >"$work.out" 2>"$work.err"
  status=$?
  out=$(cat "$work.out")
  err=$(cat "$work.err")
}
summer='2024-07-01 12:00:00'
jan1='2025-01-01 00:30:00'

# edit_line N SED: line N of the table (line 1 the header) changed by SED.
edit_line() { sed -i "$1{$2}" "$work/table.txt"; }

# Line 1000 is row 999: 2024-02-11 15:00, values 999.250, 999.500, 999.750.
row999='2024-02-11 15:00     999.250     999.500     999.750'

# stopped NAME ERROR SED: with line 1000 edited by SED, the run stops with
# status 65 and exactly ERROR, every file as it was but the run report's
# start line; the summary stops the same way, under its own name.
stopped() {
  case_name=$1
  local want=$2
  fresh
  edit_line 1000 "$3"
  rm -rf "$work.before" && cp -a "$work" "$work.before"
  at "$summer" "$binary" 2024
  [[ $status == 65 ]] || fail "exit status $status, expected 65"
  [[ $err == "$want" ]] || fail "error stream: '$err'"$'\n'"  expected: '$want'"
  diff -r -q --exclude=runReport.txt "$work.before" "$work" >/dev/null ||
    fail "files changed: $(diff -r -q --exclude=runReport.txt "$work.before" "$work" | head -n 3)"
  [[ $(cat "$work/runReport.txt") == $' an earlier run\r\n'"$started" ]] || fail "run report: $(cat -A "$work/runReport.txt")"
  at "$summer" "$summary" 2024
  [[ $status == 65 ]] || fail "summary: exit status $status, expected 65"
  [[ $err == "kestrune-summary: ${want#kestrune: }" ]] || fail "summary: error stream: '$err'"
  [[ -z $out ]] || fail "summary: printed '$out'"
}

# read_back NAME SED ROW NOTE: with line 1000 edited by SED, the run ends
# normally, the console holds NOTE (none when empty), and the rewritten line
# 1000 is ROW; the summary's CSV of the table holds the same values.
read_back() {
  case_name=$1
  local want_row=$3 note=$4
  fresh
  edit_line 1000 "$2"
  at "$summer" "$summary" --table-csv - 2024
  [[ $status == 0 ]] || fail "summary: exit status $status ($err)"
  local csv_row
  csv_row=$(grep '^2024-02-11T15:00,' <<<"$out")
  if [[ -n $note ]]; then
    [[ $err == "kestrune-summary: table.txt line 1000: a value that cannot be read counts as missing $note" ]] ||
      fail "summary: error stream: '$err'"
  else
    [[ -z $err ]] || fail "summary: error stream: '$err'"
  fi
  at "$summer" "$binary" 2024
  [[ $status == 0 ]] || fail "exit status $status ($err)"
  if [[ -n $note ]]; then
    grep -qxF " Unreadable value kept as missing at line         1000 $note" "$work.out" ||
      fail "no note '$note' on the console"
  else
    ! grep -q "Unreadable" "$work.out" || fail "a note on the console: $(grep Unreadable "$work.out")"
  fi
  [[ $(sed -n 1000p "$work/table.txt") == "$want_row"$'\r' ]] || fail "line 1000 is '$(sed -n 1000p "$work/table.txt")'"
  # The summary of the rewritten table reads what the edited one read.
  at "$summer" "$summary" --table-csv - 2024
  [[ $(grep '^2024-02-11T15:00,' <<<"$out") == "$csv_row" ]] || fail "summary: '$csv_row', then '$(grep '^2024-02-11T15:00,' <<<"$out")'"
}

shape=" (16 for the label, 12 for each value): from the value of"
todo="; restore the value, or -999.000 for a missing one"
stopped deleted_value "kestrune: table.txt line 1000 is 40 characters long where the header's 3 columns need 52$shape WEIR (characters 41-52) on, the values no longer stand under their names$todo" \
  's/^\(.\{16\}\).\{12\}/\1/'
stopped deleted_blank "kestrune: table.txt line 1000 is 51 characters long where the header's 3 columns need 52$shape FORD (characters 29-40) on, the values no longer stand under their names$todo" \
  's/^\(.\{28\}\) /\1/'
stopped tab_for_a_value "kestrune: table.txt line 1000 holds a tab at character 17, in the value of MILL (characters 17-28): a row holds blanks and characters you can see only, each value in its 12 characters, blanks before the number$todo" \
  's/^\(.\{16\}\).\{12\}/\1\t/'
stopped blank_line "kestrune: table.txt line 1000 is blank: each line after the header holds one hour of the year; remove a blank line that was added, or put back the row it stands for" \
  's/.*/\r/'
# A label typo stops the run; the summary takes the rows' hours from their
# places, not their labels, and reads the table.
case_name=label_typo
fresh
edit_line 1000 's/15:00/16:00/'
cp "$work/table.txt" "$work.table"
at "$summer" "$binary" 2024
[[ $status == 65 ]] || fail "exit status $status, expected 65"
[[ $err == 'kestrune: table.txt line 1000 is labelled "2024-02-11 16:00" where row 999 of 2024 is "2024-02-11 15:00"; each line after the header holds the next hour of the year: remove blank or extra lines before it, or put back missing ones' ]] ||
  fail "error stream: '$err'"
cmp -s "$work/table.txt" "$work.table" || fail "the table changed"
at "$summer" "$summary" --table-csv - 2024
[[ $status == 0 && $(grep '^2024-02-11T15:00,' <<<"$out") == '2024-02-11T15:00,999.250,999.500,999.750' ]] ||
  fail "summary: status $status, '$(grep '^2024-02-11T15:00,' <<<"$out")' ($err)"

read_back blanked_value 's/^\(.\{28\}\).\{12\}/\1            /' \
  '2024-02-11 15:00     999.250    -999.000     999.750' '(FORD)'
read_back extra_value_at_the_end 's/\r$/      12.000\r/' "$row999" ''
read_back whole_number 's/^\(.\{16\}\).\{12\}/\1         125/' \
  '2024-02-11 15:00     125.000     999.500     999.750' ''
[[ $(grep '^2024-02-11T15:00,' "$work.out") == '2024-02-11T15:00,125.000,999.500,999.750' ]] ||
  fail "whole number: the summary's CSV row is '$(grep '^2024-02-11T15:00,' "$work.out")'"

# --- the turn of the year, typed as the stop says -----------------------------
case_name=year_turn_as_typed
fresh
printf 'MILL FORD WEIR\r\n2024-12-31 23:00 7.5 8.5 9.5\r\n2025-01-01 00:00 1.5 2.5 3.5\r\n2025-01-01 01:00 4.5 5.5 6.5\r\n' \
  >"$work/provider.txt"
at "$jan1" "$binary" 2024
[[ $status == 65 ]] || fail "first run of 2025: exit status $status"
command=$(sed -n 's/.*: finish it with \(.*\), then edit .*/\1/p' <<<"$err")
edit=$(sed -n 's/.*, then edit \([^ ]*\) line \([0-9]*\) (Table file) to name a new table, for example \(.*\)$/\1 \2 \3/p' <<<"$err")
[[ $command == "kestrune --year 2024 2024" ]] || fail "the command to type: '$command' in '$err'"
read -r cfg line new_table <<<"$edit"
[[ $cfg == 2024_Kestrune.cfg && $line == 3 && $new_table == table_2025.txt ]] || fail "the edit: '$edit' in '$err'"
# shellcheck disable=SC2086
at "$jan1" "$binary" ${command#kestrune }
[[ $status == 0 ]] || fail "'$command': exit status $status ($err)"
[[ $(sed -n 8785p "$work/table.txt") == $'2025-01-01 00:00       1.500       2.500       3.500\r' ]] ||
  fail "'$command': the last row is '$(sed -n 8785p "$work/table.txt")'"
# The edit as an operator makes it: the name from character 13 of the line.
sed -i "${line}s/^\(.\{12\}\).*\r\$/\1$new_table\r/" "$work/$cfg"
[[ $(sed -n 3p "$work/$cfg") == $'Table file  table_2025.txt\r' ]] || fail "the edited line: '$(sed -n 3p "$work/$cfg" | cat -A)'"
cp "$work/table.txt" "$work.last_year"
at "$jan1" "$binary" 2024
[[ $status == 0 ]] || fail "run on the new table: exit status $status ($err)"
[[ $(sed -n 2p "$work/table_2025.txt") == $'2025-01-01 01:00       4.500       5.500       6.500\r' ]] ||
  fail "new table: row 1 is '$(sed -n 2p "$work/table_2025.txt")'"
cmp -s "$work/table.txt" "$work.last_year" || fail "last year's table changed"
# The summary shows the new table, and last year's with --table.
at "$jan1" "$summary" 2024
[[ $out == "table_2025.txt: 8760 hourly rows, 3 locations; row 1 is 2025-01-01 01:00 (year from the row labels)"* ]] ||
  fail "summary: '$(head -n 1 <<<"$out")'"
at "$jan1" "$summary" --table table.txt 2024
[[ $status == 0 ]] || fail "summary --table: exit status $status ($err)"
[[ $out == "table.txt: 8784 hourly rows, 3 locations; row 1 is 2024-01-01 01:00 (year from the row labels)"* ]] ||
  fail "summary --table: '$(head -n 1 <<<"$out")'"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo ok

#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The table keeps its meaning: runs of the real binary, the date fixed with
# faketime, where the table file, the configuration or the command line does
# not fit, and the turn of the year as an operator meets it.  Every stop
# leaves the table and every other file as they were (the run report gains
# its start line only) and ends with its own status; no failure ends with 0.
#   table_guard.sh KESTRUNE_BINARY
set -uo pipefail

skip=77
binary=$(realpath "${1:?usage: $0 KESTRUNE_BINARY}")
source "$(dirname "$0")/../fake_date.sh"
[[ -n $libfaketime ]] || { echo "libfaketime.so.1 not found (Debian package faketime): skipped"; exit $skip; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-guard.XXXXXX") || exit 1
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL $case_name: $*"; failures=$((failures + 1)); }
started=$' Kestr.exe - started\r'

# configuration FILE PROVIDER TABLE COUNT NAME...: COUNT as written on line 4.
configuration() {
  local file=$1 provider=$2 table=$3 count=$4
  shift 4
  {
    printf 'Hourly flow configuration\r\n'
    printf 'Input file  %s\r\n' "$provider"
    printf 'Table file  %s\r\n' "$table"
    printf 'Locations: %s\r\n' "$count"
    printf 'Names:\r\n'
    printf '%s\r\n' "$@"
  } >"$file"
}

# year_table FILE YEAR NAME...: the table a run of YEAR leaves, every row
# labelled with its hour, value k + i/4 in column i.
year_table() {
  local file=$1 year=$2
  shift 2
  awk -v year="$year" -v names="$*" 'BEGIN {
    n = split(names, name, " ")
    leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0
    split("31 " (leap ? 29 : 28) " 31 30 31 30 31 31 30 31 30 31", days, " ")
    rows = leap ? 8784 : 8760
    printf "     date & time"
    for (i = 1; i <= n; i++) printf "%12s", name[i]
    printf "\r\n"
    for (k = 1; k <= rows; k++) {
      d = int(k / 24); h = k % 24; y = year; m = 1
      while (m <= 12 && d >= days[m]) { d -= days[m]; m++ }
      if (m > 12) { y = year + 1; m = 1 }
      printf "%04d-%02d-%02d %02d:00", y, m, d + 1, h
      for (i = 1; i <= n; i++) printf "%12.3f", k + i / 4
      printf "\r\n"
    }
  }' >"$file"
}

# A fresh working directory: the worked example's configuration, a full 2024
# table, a provider file of the last hours of 2024 and the first of 2025.
fresh() {
  work=$scratch/$case_name/work
  mkdir -p "$work/debug"
  configuration "$work/2024_Kestrune.cfg" provider.txt table.txt 3 RIV1 LAK2 CRK3
  year_table "$work/table.txt" 2024 RIV1 LAK2 CRK3
  printf 'RIV1 LAK2 CRK3\r\n2024-12-31 23:00 7.5 8.5 9.5\r\n2025-01-01 00:00 1.5 2.5 3.5\r\n2025-01-01 01:00 4.5 5.5 6.5\r\n' \
    >"$work/provider.txt"
  printf ' an earlier run\r\n' >"$work/runReport.txt"
  printf ' opened  by an earlier run\r\n' >"$work/debug/missing QV data"
}

# has_nul FILE: FILE holds a NUL byte.
has_nul() { [[ $(tr -d '\000' <"$1" | wc -c) != $(wc -c <"$1") ]]; }

# run DATE ARGUMENT...: kestrune in $work; status, out and err are set.
run() {
  local date=$1
  shift
  (cd "$work" && LD_PRELOAD=$libfaketime FAKETIME="@$date" exec "$binary" "$@") >"$work.out" 2>"$work.err"
  status=$?
  out=$(cat "$work.out")
  err=$(cat "$work.err")
}

snapshot() { rm -rf "$work.before" && cp -a "$work" "$work.before"; }

# expect_stop STATUS ERRORS: the run stopped with STATUS and exactly ERRORS
# on the error stream; every file is as it was but the run report, which
# gained its start line only; no temporary file is left.
expect_stop() {
  local want_status=$1 want_err=$2
  [[ $status == "$want_status" ]] || fail "exit status $status, expected $want_status"
  [[ $err == "$want_err" ]] || fail "error stream: '$err'"$'\n'"  expected: '$want_err'"
  diff -r -q --exclude=runReport.txt "$work.before" "$work" >/dev/null ||
    fail "files changed: $(diff -r -q --exclude=runReport.txt "$work.before" "$work" | head -n 3)"
  # A refused command line starts no run: the run report stays as it was.
  local report
  report=$(cat "$work.before/runReport.txt")
  ((want_status == 2)) || report+=$'\n'"$started"
  [[ $(cat "$work/runReport.txt") == "$report" ]] || fail "run report: $(tail -n 2 "$work/runReport.txt" | cat -A)"
  [[ -z $(find "$scratch" -name '*.kestrune-*' | head -n 1) ]] || fail "a temporary file is left"
  if has_nul "$work.out"; then fail "NUL bytes on the console"; fi
}

jan1=(2025-01-01 00:30:00)
summer=(2024-07-01 12:00:00)

# --- the turn of the year, as an operator meets it -------------------------
case_name=year_turn
fresh
snapshot
run "${jan1[*]}" 2024
expect_stop 65 "kestrune: table.txt holds the hours of 2024 (line 2 is labelled 2024-01-01 01:00) and this run is for 2025: finish it with kestrune --year 2024 2024, then edit 2024_Kestrune.cfg line 3 (Table file) to name a new table, for example table_2025.txt"

# --year finishes December: 31 December 23:00 and 00:00 of 1 January land on
# the last two rows; the 2025 record after them has no row in a 2024 table.
run "${jan1[*]}" --year 2024 2024
[[ $status == 0 ]] || fail "--year 2024: exit status $status ($err)"
[[ $(sed -n 8784p "$work/table.txt") == $'2024-12-31 23:00       7.500       8.500       9.500\r' ]] ||
  fail "--year 2024: row 8783 is '$(sed -n 8784p "$work/table.txt")'"
[[ $(sed -n 8785p "$work/table.txt") == $'2025-01-01 00:00       1.500       2.500       3.500\r' ]] ||
  fail "--year 2024: row 8784 is '$(sed -n 8785p "$work/table.txt")'"
[[ $(wc -l <"$work/table.txt") == 8785 ]] || fail "--year 2024: the table has $(wc -l <"$work/table.txt") lines"
[[ $(sed -n 2p "$work/table.txt") == $'2024-01-01 01:00       1.250       1.500       1.750\r' ]] ||
  fail "--year 2024: row 1 changed"
cp "$work/table.txt" "$work/table_2024_final.txt"

# Then a new table for the new year.
configuration "$work/2024_Kestrune.cfg" provider.txt table_2025.txt 3 RIV1 LAK2 CRK3
run "${jan1[*]}" 2024
[[ $status == 0 ]] || fail "new table: exit status $status ($err)"
[[ $(wc -l <"$work/table_2025.txt") == 8761 ]] || fail "new table: $(wc -l <"$work/table_2025.txt") lines, not 8761"
[[ $(sed -n 2p "$work/table_2025.txt") == $'2025-01-01 01:00       4.500       5.500       6.500\r' ]] ||
  fail "new table: row 1 is '$(sed -n 2p "$work/table_2025.txt")'"
cmp -s "$work/table.txt" "$work/table_2024_final.txt" || fail "new table: last year's table changed"

# --- a table that does not fit the configuration -----------------------------
# case NAME STATUS ERRORS SETUP: SETUP (shell code, in $work) changes the fresh
# directory; then a run in July 2024 must stop with STATUS and ERRORS.
reorder=": put the location lines back in the table's order, or point the configuration at a new table file"
only_add="; a configuration may only add locations after the table's last column$reorder"
not_table=" where a table's header begins with \"     date & time\"; check the table file name in 2024_Kestrune.cfg"
stop_case() {
  case_name=$1
  local want_status=$2 want_err=$3 setup=$4
  shift 4
  fresh
  (cd "$work" && eval "$setup") || { fail "setup failed"; return; }
  snapshot
  run "${summer[*]}" "${@:-2024}"
  expect_stop "$want_status" "$want_err"
}

stop_case reordered 65 "kestrune: table.txt column 1 holds \"RIV1\" where 2024_Kestrune.cfg names \"LAK2\"$only_add" \
  'configuration 2024_Kestrune.cfg provider.txt table.txt 3 LAK2 RIV1 CRK3'
stop_case removed 65 "kestrune: table.txt column 2 holds \"LAK2\" where 2024_Kestrune.cfg names \"CRK3\"$only_add" \
  'configuration 2024_Kestrune.cfg provider.txt table.txt 2 RIV1 CRK3'
stop_case count_smaller 65 "kestrune: note: 2024_Kestrune.cfg line 4 says Locations: 2 and 1 more line follows, not used: CRK3; raise the count to use them as locations
kestrune: table.txt holds 3 locations where 2024_Kestrune.cfg names 2 (column 3 holds \"CRK3\")$only_add" \
  'configuration 2024_Kestrune.cfg provider.txt table.txt 2 RIV1 LAK2 CRK3'
stop_case count_zero 65 "kestrune: note: 2024_Kestrune.cfg line 4 says Locations: 0 and 3 more lines follow, not used: RIV1, LAK2, CRK3; raise the count to use them as locations
kestrune: table.txt holds 3 locations where 2024_Kestrune.cfg names 0 (column 1 holds \"RIV1\")$only_add" \
  'configuration 2024_Kestrune.cfg provider.txt table.txt 0 RIV1 LAK2 CRK3'
stop_case count_negative 65 "kestrune: note: 2024_Kestrune.cfg line 4 says Locations: -5 and 3 more lines follow, not used: RIV1, LAK2, CRK3; raise the count to use them as locations
kestrune: table.txt holds 3 locations where 2024_Kestrune.cfg names none (its location count, -5, is taken as 0) (column 1 holds \"RIV1\")$only_add" \
  'configuration 2024_Kestrune.cfg provider.txt table.txt -5 RIV1 LAK2 CRK3'
stop_case provider_named_as_table 65 "kestrune: 2024_Kestrune.cfg names provider.txt as the provider file and ./provider.txt as the table file, which are one file; give the table a file name of its own" \
  'configuration 2024_Kestrune.cfg provider.txt ./provider.txt 3 RIV1 LAK2 CRK3'
stop_case same_name_no_file_yet 65 "kestrune: 2024_Kestrune.cfg names same.txt as both the provider file and the table file; give the table a file name of its own" \
  'configuration 2024_Kestrune.cfg same.txt same.txt 3 RIV1 LAK2 CRK3'
stop_case provider_linked_as_table 65 "kestrune: 2024_Kestrune.cfg names provider.txt as the provider file and link.txt as the table file, which are one file; give the table a file name of its own" \
  'ln -s provider.txt link.txt && configuration 2024_Kestrune.cfg provider.txt link.txt 3 RIV1 LAK2 CRK3'
stop_case provider_hard_linked_as_table 65 "kestrune: 2024_Kestrune.cfg names provider.txt as the provider file and hard.txt as the table file, which are one file; give the table a file name of its own" \
  'ln provider.txt hard.txt && configuration 2024_Kestrune.cfg provider.txt hard.txt 3 RIV1 LAK2 CRK3'
stop_case provider_as_table 65 "kestrune: old_provider.txt is not an hourly table file: its first line reads \"RIV1 LAK2 CRK3\"$not_table" \
  'cp provider.txt old_provider.txt && configuration 2024_Kestrune.cfg provider.txt old_provider.txt 3 RIV1 LAK2 CRK3'
stop_case blank_first_line 65 "kestrune: table.txt is not an hourly table file: its first line reads \"\"$not_table" \
  '{ printf "\r\n"; cat table.txt; } >t && mv t table.txt'
stop_case header_missing 65 "kestrune: table.txt is not an hourly table file: its first line reads \"2024-01-01 01:00       1.250       1.500...\"$not_table" \
  'sed -i 1d table.txt'
stop_case blank_line_in_rows 65 "kestrune: table.txt line 101 is blank: each line after the header holds one hour of the year; remove a blank line that was added, or put back the row it stands for" \
  'awk "NR == 101 { print \"\" } { print }" table.txt >t && mv t table.txt'
stop_case row_dropped 65 "kestrune: table.txt line 101 is labelled \"2024-01-05 05:00\" where row 100 of 2024 is \"2024-01-05 04:00\"; each line after the header holds the next hour of the year: remove blank or extra lines before it, or put back missing ones" \
  'sed -i 101d table.txt'
stop_case next_years_table 65 "kestrune: table.txt holds the hours of 2025 (line 2 is labelled 2025-01-01 01:00) and this run is for 2024: finish it with kestrune --year 2025 2024, then edit 2024_Kestrune.cfg line 3 (Table file) to name a new table, for example table_2024.txt" \
  'year_table table.txt 2025 RIV1 LAK2 CRK3'

# --- names that do not fit their field -----------------------------------------
long=tables/a_directory_name_long_enough_to_run_past_the_field_end/t.txt
cut=${long:0:60}
stop_case long_table_name 65 "kestrune: 2024_Kestrune.cfg line 3: the file name does not fit in characters 13 to 72 (it goes on with \"${long:60}\"); use a name of at most 60 characters" \
  "mkdir -p \"$(dirname "$cut")\" && printf 'unrelated\r\n' >\"$cut\" && configuration 2024_Kestrune.cfg provider.txt $long 3 RIV1 LAK2 CRK3"
stop_case long_provider_name 65 "kestrune: 2024_Kestrune.cfg line 2: the file name does not fit in characters 13 to 72 (it goes on with \"${long:60}\"); use a name of at most 60 characters" \
  "configuration 2024_Kestrune.cfg $long table.txt 3 RIV1 LAK2 CRK3"

# --- failures that used to end with 0 ------------------------------------------
aborted=$'\nProgram aborted @ 42'
stop_case table_is_directory 30 "kestrune: error 30: open failure (Is a directory), file table.txt$aborted" \
  'rm table.txt && mkdir table.txt'
stop_case table_directory_missing 30 "kestrune: error 30: open failure (No such file or directory), file nowhere/table.txt$aborted" \
  'configuration 2024_Kestrune.cfg provider.txt nowhere/table.txt 3 RIV1 LAK2 CRK3'
if [[ $(id -u) != 0 ]]; then
  stop_case table_directory_read_only 30 "kestrune: error 30: open failure (Permission denied), file ro/table.txt$aborted" \
    'mkdir ro && chmod a-w ro && configuration 2024_Kestrune.cfg provider.txt ro/table.txt 3 RIV1 LAK2 CRK3'
else
  echo "read-only directory: not run as root, where permissions do not hold"
fi
stop_case provider_is_directory 30 "kestrune: error 30: open failure (Is a directory), file provider.txt" \
  'rm provider.txt && mkdir provider.txt'
grep -qx " Problems opening " "$work.out" && grep -q "^ provider.txt  " "$work.out" ||
  fail "console: '$(tail -n 3 "$work.out")'"
stop_case key_not_a_number 64 "kestrune: the key must be a number (its first four characters name the configuration: 2024 reads 2024_Kestrune.cfg), not \"2O24\"
kestrune: error 64: input conversion error, file internal read" : 2O24
[[ $out == " " ]] || fail "console after the key: '$out'"
stop_case count_not_a_number 64 "kestrune: error 64: input conversion error, file 2024_Kestrune.cfg" \
  'configuration 2024_Kestrune.cfg provider.txt table.txt 3-4 RIV1 LAK2 CRK3'

# --- the command line ------------------------------------------------------------
usage=$'Usage: kestrune [--year YYYY] [--dry-run] [--changes FILE] KEY\n       kestrune --revert CHANGES [--year YYYY] [--dry-run] [--changes FILE] KEY\n       kestrune --help | --version'
stop_case unknown_option 2 "kestrune: unknown option '--bogus'"$'\n'"$usage" : --bogus 2024
stop_case changes_takes_the_key 2 "kestrune: no key given: '2024' is the value of --changes"$'\n'"$usage" \
  : --dry-run --changes 2024
stop_case year_not_four_digits 2 "kestrune: --year needs a year of four digits, such as --year 2024, not '24'"$'\n'"$usage" \
  : 2024 --year 24
case_name=double_dash
fresh
run "${summer[*]}" --dry-run -- 2024
[[ $status == 0 ]] || fail "-- 2024: exit status $status ($err)"
grep -q "^ Dry run: nothing was written" "$work.out" || fail "-- 2024: no dry run"
case_name=short_help
fresh
snapshot
run "${summer[*]}" 2024 -h
[[ $status == 0 && -z $err ]] || fail "-h: exit status $status, error stream '$err'"
[[ $(head -n 1 "$work.out") == "Usage: kestrune KEY" ]] || fail "-h: '$(head -n 1 "$work.out")'"
diff -r -q "$work.before" "$work" >/dev/null || fail "-h: files changed"

# --- a run whose table fits, with a hand-edited cell ---------------------------
case_name=hand_edited_cells
fresh
sed -i '3s/^\(2024-01-01 02:00\).\{24\}/\1         125        -999/' "$work/table.txt"
run "${summer[*]}" 2024
[[ $status == 0 ]] || fail "exit status $status ($err)"
[[ $(sed -n 3p "$work/table.txt") == $'2024-01-01 02:00     125.000    -999.000       2.750\r' ]] ||
  fail "row 2 is '$(sed -n 3p "$work/table.txt")'"
has_nul "$work.out" && fail "NUL bytes on the console"
grep -q "^ Got to line         8784 " "$work.out" || fail "no Got to line 8784"

# --- a creation that fails part way leaves no table ----------------------------
case_name=failed_creation
fresh
rm "$work/table.txt"
snapshot
(cd "$work" && trap '' XFSZ && ulimit -f 100 && LD_PRELOAD=$libfaketime FAKETIME="@${summer[*]}" exec "$binary" 2024) \
  >"$work.out" 2>"$work.err"
status=$?
[[ $status == 38 ]] || fail "exit status $status, not 38"
[[ $(cat "$work.err") == "kestrune: error 38: error during write (File too large), file table.txt" ]] ||
  fail "error stream '$(cat "$work.err")'"
[[ ! -e $work/table.txt ]] || fail "a cut table was left: $(wc -c <"$work/table.txt") bytes"
[[ -z $(find "$work" -name '*.kestrune-*' | head -n 1) ]] || fail "a temporary file is left"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo ok

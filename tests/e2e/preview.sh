#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# kestrune --dry-run and --changes FILE through the real binary, the date
# fixed with faketime: a dry run leaves every file byte for byte and no lock
# (the next run goes on at once), stops as the run would, and says what the
# merge would change; the changes file holds the cells the real run changed
# and exists only once the table is replaced.
#   preview.sh KESTRUNE_BINARY
set -uo pipefail

skip=77
binary=$(realpath "${1:?usage: $0 KESTRUNE_BINARY}")
source "$(dirname "$0")/../fake_date.sh"
[[ -n $libfaketime ]] || { echo "libfaketime.so.1 not found (Debian package faketime): skipped"; exit $skip; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-preview.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL $case_name: $*"; failures=$((failures + 1)); }
date_2024='2024-03-04 10:00:00'

# A working directory with a configuration of three locations and a
# provider file that fills, replaces, repeats a value and gives values that
# never merge (negative, -999).
fresh() {
  work=$scratch/$case_name/work
  mkdir -p "$work/debug"
  printf 'Hourly flow configuration\r\nInput file  provider.txt\r\nTable file  table.txt\r\nLocations: 3\r\nNames:\r\nRIV1\r\nLAK2\r\nCRK3\r\n' \
    >"$work/2024_Kestrune.cfg"
  printf 'RIV1 LAK2 CRK3\r\n2024-03-03 05:00 1.5 2.5 -1\r\n' >"$work/provider.txt"
  printf ' an earlier run\r\n' >"$work/runReport.txt"
  printf ' opened  by an earlier run\r\n' >"$work/debug/missing QV data"
}

# run ARGUMENT...: kestrune in $work; status, out and err are set.
run() {
  (cd "$work" && LD_PRELOAD=$libfaketime FAKETIME="@$date_2024" exec "$binary" "$@") >"$work.out" 2>"$work.err"
  status=$?
  out=$(cat "$work.out")
  err=$(cat "$work.err")
}

snapshot() { rm -rf "$work.before" && cp -a "$work" "$work.before"; }
unchanged() { diff -r -q "$work.before" "$work" >/dev/null || fail "$1: files changed: $(diff -r -q "$work.before" "$work" | head -n 3)"; }

case_name=dry_run_then_run
fresh
run 2024  # creates the table and fills row 1493 (2024-03-03 05:00)
((status == 0)) || fail "first run: status $status"
printf 'RIV1 LAK2 CRK3\r\n2024-03-03 05:00 1.5 3 -999\r\n2024-03-03 06:00 4 -2 0.25\r\n' >"$work/provider.txt"
# A killed run's temporary file, with the record that run made of it.
printf 'a killed run' >"$work/table.txt.kestrune-abc123"
left=$work/table.txt.kestrune-abc123
printf 'kestrune temporary files\n%s %s %s %s\n' $(stat -c '%d %i' "$left") ${#left} "$left" \
  >"$work/table.txt.kestrune-temporaries"
snapshot
run --dry-run --changes - 2024
((status == 0)) || fail "dry run: status $status"
[[ -z $err ]] || fail "dry run: error stream '$err'"
unchanged "dry run"
summary=$' Dry run: nothing was written.  The merge into table.txt would change, per location:
 RIV1: 1 filled, 0 replaced, 8783 left as they are, first change 2024-03-03T06:00, last 2024-03-03T06:00
 LAK2: 0 filled, 1 replaced, 8783 left as they are, first change 2024-03-03T05:00, last 2024-03-03T05:00
 CRK3: 1 filled, 0 replaced, 8783 left as they are, first change 2024-03-03T06:00, last 2024-03-03T06:00'
csv=$'time,location,old,new
2024-03-03T05:00,LAK2,2.500,3.000
2024-03-03T06:00,RIV1,,4.000
2024-03-03T06:00,CRK3,,0.250'
[[ $out == *$'\n'"$summary"$'\n'"$csv" ]] || fail "dry run: the console ends with '${out: -600}'"
dry_out=$out
# No lock is left: the real run goes on without waiting, and says the same
# up to its rewrite.
run --changes changes.csv 2024
((status == 0)) || fail "run: status $status"
[[ -z $err ]] || fail "run: error stream '$err'"
[[ ${dry_out%%$'\n'" Dry run: "*} == "${out%%$'\n \n Output file :'*}" ]] || fail "run: its console differs from the dry run's"
cmp -s "$work/changes.csv" <(printf '%s\r\n' "time,location,old,new" "2024-03-03T05:00,LAK2,2.500,3.000" \
  "2024-03-03T06:00,RIV1,,4.000" "2024-03-03T06:00,CRK3,,0.250") || fail "changes.csv: $(cat -A "$work/changes.csv")"
grep -q $'^2024-03-03 06:00       4.000    -999.000       0.250\r$' "$work/table.txt" || fail "the table was not merged"
[[ ! -e $work/table.txt.kestrune-abc123 ]] || fail "the real run left the old temporary file"
[[ ! -e $work/table.txt.kestrune-temporaries ]] || fail "the real run left the old record"

case_name=dry_run_without_table
fresh
snapshot
run --dry-run --changes=changes.csv 2024
((status == 0)) || fail "status $status"
[[ $(ls "$work") == $'2024_Kestrune.cfg\nchanges.csv\ndebug\nprovider.txt\nrunReport.txt' ]] || fail "files: $(ls "$work")"
rm "$work/changes.csv"
unchanged "dry run without a table"
[[ $out == *$'\n RIV1: 1 filled, 0 replaced, 8783 left as they are, first change 2024-03-03T05:00, last 2024-03-03T05:00\n'* ]] ||
  fail "console: '${out: -500}'"

for stop in refused_table missing_provider; do
  case_name=dry_run_stops_as_the_run_$stop
  fresh
  if [[ $stop == refused_table ]]; then
    printf '     date & time        RIV1        XXXX\r\n' >"$work/table.txt"
    want=65
  else
    rm "$work/provider.txt"
    want=159
  fi
  snapshot
  run --dry-run 2024
  dry=("$status" "$out" "$err")
  unchanged "$stop: dry run"
  run 2024
  ((dry[0] == want && status == want)) || fail "$stop: statuses ${dry[0]} and $status, not $want"
  [[ ${dry[1]} == "$out" && ${dry[2]} == "$err" ]] || fail "$stop: the dry run's console or errors differ from the run's"
done

case_name=no_changes_file_without_a_new_table
fresh
run 2024
cp "$work/table.txt" "$scratch/old_table"
printf 'RIV1\r\n2024-01-01 01:00 1.5\r\n' >"$work/provider.txt"
(cd "$work" && trap '' XFSZ && ulimit -f 100 && LD_PRELOAD=$libfaketime FAKETIME="@$date_2024" exec "$binary" \
  --changes changes.csv 2024) >"$work.out" 2>"$work.err"
status=$?
((status == 38)) || fail "status $status, not 38"
[[ $(cat "$work.err") == "kestrune: error 38: error during write (File too large), file table.txt" ]] ||
  fail "error stream '$(cat "$work.err")'"
[[ ! -e $work/changes.csv ]] || fail "a changes file describes a merge that did not happen"
cmp -s "$work/table.txt" "$scratch/old_table" || fail "the old table changed"

case_name=changes_file_that_cannot_be_written
fresh
mkdir "$work/changes.csv"
run --changes changes.csv 2024
((status == 75)) || fail "status $status, not 75"
[[ $err == *$'\nkestrune: table.txt was merged; its changes were not written to changes.csv' ]] ||
  fail "error stream '$err'"
grep -q $'^2024-03-03 05:00       1.500       2.500    -999.000\r$' "$work/table.txt" || fail "the table was not merged"

case_name=changes_without_a_file
fresh
snapshot
run 2024 --changes
((status == 2)) || fail "status $status, not 2"
[[ $err == "kestrune: --changes needs a file name, such as --changes changes.csv"$'\n'* ]] || fail "error stream '$err'"
unchanged "--changes without a file"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo ok

#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The examples of the manual pages' EDITING THE TABLE BY HAND
# (man/table-rules.roff) against what both programs read: each example field
# is typed as the last value of a row of a 2024 table, then kestrune runs on
# it and kestrune-summary writes its CSV.
#   table_rules.sh KESTRUNE KESTRUNE_SUMMARY RULES_FILE
set -uo pipefail

skip=77
binary=$(realpath "${1:?usage: $0 KESTRUNE KESTRUNE_SUMMARY RULES_FILE}")
summary=$(realpath "${2:?usage: $0 KESTRUNE KESTRUNE_SUMMARY RULES_FILE}")
rules=${3:?usage: $0 KESTRUNE KESTRUNE_SUMMARY RULES_FILE}
source "$(dirname "$0")/../fake_date.sh"
[[ -n $libfaketime ]] || { echo "libfaketime.so.1 not found (Debian package faketime): skipped"; exit $skip; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-rules.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL '$field': $*"; failures=$((failures + 1)); }

# The examples: the lines between the marks, roff escapes undone.
examples=$(sed -n '/^\.\\" examples begin/,/^\.\\" examples end/p' "$rules" | grep '^\\(dq' |
  sed -e 's/\\(dq/"/g' -e 's/\\-/-/g')
(($(wc -l <<<"$examples") >= 4)) || { echo "FAIL: no examples found in $rules"; exit 1; }

run_at() {
  (cd "$work" && LD_PRELOAD=$libfaketime FAKETIME="@2024-07-01 12:00:00" exec "$@") >"$work.out" 2>"$work.err"
  status=$?
}

n=0
while IFS= read -r example; do
  n=$((n + 1))
  field=$(sed 's/^"\(.*\)".*/\1/' <<<"$example")
  reading=$(sed 's/^"[^"]*" *//' <<<"$example")
  work=$scratch/$n
  mkdir -p "$work/debug"
  printf 'Rules\r\nInput file  provider.txt\r\nTable file  table.txt\r\nLocations: 3\r\nNames:\r\nMILL\r\nFORD\r\nWEIR\r\n' \
    >"$work/2024_Kestrune.cfg"
  printf 'MILL FORD WEIR\r\n' >"$work/provider.txt"
  {
    printf '     date & time        MILL        FORD        WEIR\r\n'
    printf '2024-01-01 01:00       1.000       2.000%s\r\n' "$field"
    for ((k = 2; k <= 8784; ++k)); do printf 'yyyy-mm-dd hh:00    -999.000    -999.000    -999.000\r\n'; done
  } >"$work/table.txt"
  cp "$work/table.txt" "$work.table"

  run_at "$summary" --table-csv - 2024
  summary_status=$status
  csv=$(grep '^2024-01-01T01:00,' "$work.out")
  summary_err=$(cat "$work.err")
  run_at "$binary" 2024
  row=$(sed -n 2p "$work/table.txt")
  case $reading in
    *"refused, status 65")
      [[ $status == 65 ]] || fail "kestrune: status $status"
      [[ $summary_status == 65 ]] || fail "kestrune-summary: status $summary_status"
      cmp -s "$work/table.txt" "$work.table" || fail "the table changed"
      ;;
    "missing, with a note" | -999.000*)
      [[ $status == 0 && $summary_status == 0 ]] || fail "status $status and $summary_status"
      [[ $row == $'2024-01-01 01:00       1.000       2.000    -999.000\r' ]] || fail "written as '$row'"
      [[ $csv == '2024-01-01T01:00,1.000,2.000,' ]] || fail "summary CSV '$csv'"
      if [[ $reading == *note* ]]; then
        grep -q '^ Unreadable value kept as missing at line            2 (WEIR)$' "$work.out" || fail "no note"
        [[ $summary_err == *"line 2: a value that cannot be read counts as missing (WEIR)" ]] ||
          fail "summary note '$summary_err'"
      else
        ! grep -q 'Unreadable' "$work.out" || fail "a note"
        [[ -z $summary_err ]] || fail "summary note '$summary_err'"
      fi
      ;;
    *)
      [[ $status == 0 && $summary_status == 0 ]] || fail "status $status and $summary_status"
      want=$(printf '%12s' "$reading")
      [[ $row == $'2024-01-01 01:00       1.000       2.000'"$want"$'\r' ]] || fail "written as '$row', not $reading"
      [[ $csv == "2024-01-01T01:00,1.000,2.000,$reading" ]] || fail "summary CSV '$csv', not $reading"
      ;;
  esac
done <<<"$examples"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok: $n examples"

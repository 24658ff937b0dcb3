# SPDX-License-Identifier: Apache-2.0
# Shared by the reliability suites: a scratch working directory, a
# configuration, tables and provider files, and a run of the real binary
# with the date fixed.
set -uo pipefail

binary=$(realpath "${1:?usage: $0 KESTRUNE_BINARY}")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-reliability.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
run_date="2024-03-01 12:00:00"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# skip REASON: the suite cannot run here; CTest shows it as skipped.
skip_code=77
skip() { echo "skipped: $*"; exit "$skip_code"; }
finish() {
  if ((failures)); then echo "$failures failure(s)"; exit 1; fi
  echo "ok"
  exit 0
}

source "$(dirname "${BASH_SOURCE[0]}")/../fake_date.sh"
[[ -n $libfaketime ]] || { echo "libfaketime.so.1 not found (Debian package faketime)" >&2; exit 1; }

# Put before a command, runs it at the fixed date (libfaketime preloaded, as
# the faketime wrapper would, without its semaphore).
at_run_date=(env LD_PRELOAD="$libfaketime" FAKETIME="@$run_date")

# forget_fake_clock PID: the date library keeps a semaphore and a shared
# block named after each process, which it removes when the process exits;
# a process killed by a signal leaves them in /dev/shm, so the suite that
# killed it removes them.
forget_fake_clock() {
  rm -f "/dev/shm/faketime_shm_$1" "/dev/shm/sem.faketime_sem_$1"
}

# kestrune KEY in directory DIR, with the fixed date.
run_in() {
  local dir=$1 key=$2
  (cd "$dir" && exec "${at_run_date[@]}" "$binary" "$key")
}

# configuration FILE PROVIDER TABLE NAME...
configuration() {
  local file=$1 provider=$2 table=$3
  shift 3
  {
    printf 'Reliability test\r\n'
    printf 'Input file  %s\r\n' "$provider"
    printf 'Table file  %s\r\n' "$table"
    printf 'Locations: %d\r\n' "$#"
    printf 'Names:\r\n'
    printf '%s\r\n' "$@"
  } >"$file"
}

# location_names N: G001 ... GNNN
location_names() { local i; for ((i = 1; i <= $1; i++)); do printf 'G%03d\n' "$i"; done; }

# placeholder_table FILE NL [ROWS]: the table a first run creates (8784 rows
# for 2024).
placeholder_table() {
  local file=$1 nl=$2 rows=${3:-8784}
  awk -v nl="$nl" -v rows="$rows" 'BEGIN {
    printf "     date & time";
    for (i = 1; i <= nl; i++) printf "        G%03d", i;
    printf "\r\n";
    row = "yyyy-mm-dd hh:00";
    for (i = 1; i <= nl; i++) row = row "    -999.000";
    for (k = 1; k <= rows; k++) printf "%s\r\n", row;
  }' >"$file"
}

# no_leftovers DIR: no temporary file of a rewrite is left in DIR.
no_leftovers() {
  local left
  left=$(find "$1" -maxdepth 1 -name '*.kestrune-*' | head -n 3)
  [[ -z $left ]] || fail "temporary files left over: $left"
}

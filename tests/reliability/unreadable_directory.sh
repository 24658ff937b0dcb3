#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A working directory or table directory that cannot be read (mode 0333)
# cannot be locked: runs started together there each stop with error 30 and
# the reason, before they touch a file of that directory.  None goes on
# unlocked, so no merge is lost without a word.
#   unreadable_directory.sh KESTRUNE_BINARY [RUNS]
source "$(dirname "$0")/lib.sh"
runs=${2:-10}
# Root reads every directory; the runs are made by nobody then.
as_user=()
if [[ $(id -u) == 0 ]]; then
  command -v setpriv >/dev/null || skip "running as root without setpriv(1) to run as another user"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 755 "$scratch"
  "${as_user[@]}" test -x "$binary" || skip "user 65534 cannot run $binary"
fi
work=$scratch/work
mkdir -p "$work/debug" "$work/tables"
work=$(cd "$work" && pwd -P)  # as the run sees it
for ((r = 1; r <= runs; r++)); do
  configuration "$work/${r}_Kestrune.cfg" "provider_$r.txt" table.txt G001
  configuration "$work/$((r + 100))_Kestrune.cfg" "provider_$r.txt" tables/table.txt G001
  printf 'G001\r\n2024-01-%02d 01:00 %d.25\r\n' "$r" "$r" >"$work/provider_$r.txt"
done
placeholder_table "$work/table.txt" 1
placeholder_table "$work/tables/table.txt" 1
cp "$work/table.txt" "$scratch/old"
[[ ${#as_user[@]} -gt 0 ]] && chown -R 65534:65534 "$work"
# The runs stop before the date matters: no faketime (whose shared state
# another user may not open).
run_as() {
  local key=$1
  (cd "$work" && exec "${as_user[@]}" "$binary" "$key")
}

# together DIR KEY_OFFSET: RUNS runs at once with DIR at mode 0333; counts
# the runs that ended 0 and the runs whose value is missing from the table.
together() {
  local dir=$1 offset=$2 pids=() r
  chmod 0333 "$dir"
  for ((r = 1; r <= runs; r++)); do
    run_as "$((r + offset))" >"$scratch/out.$r" 2>"$scratch/err.$r" &
    pids+=($!)
  done
  for ((r = 1; r <= runs; r++)); do
    wait "${pids[r - 1]}"
    echo "$?" >"$scratch/status.$r"
  done
  chmod 0755 "$dir"
}

check_stops() {  # DIR_SHOWN TABLE
  local shown=$1 table=$2 r status expected
  expected="kestrune: error 30: open failure (cannot lock the directory: Permission denied), file $shown"
  for ((r = 1; r <= runs; r++)); do
    status=$(cat "$scratch/status.$r")
    ((status == 30)) || fail "run $r with $shown unreadable: exit status $status"
    # Before it, the run may have waited for another in the working directory.
    [[ $(grep -vxF "kestrune: waiting for another run in $work" "$scratch/err.$r") == "$expected" ]] ||
      fail "run $r: error stream '$(cat "$scratch/err.$r")'"
  done
  cmp -s "$table" "$scratch/old" || fail "the table in $shown changed"
  no_leftovers "$(dirname "$table")"
}

# The working directory: nothing at all is written.
together "$work" 0
check_stops "$work" "$work/table.txt"
[[ -e $work/runReport.txt ]] && fail "the run report was written in an unlocked directory"

# The table's directory: the run report gains the start lines, the table nothing.
together "$work/tables" 100
check_stops "$work/tables" "$work/tables/table.txt"
started=$(grep -c '^ Kestr.exe - started' "$work/runReport.txt")
ended=$(grep -c '^ Kestrune.exe - normal ending' "$work/runReport.txt")
((started == runs && ended == 0)) || fail "run report: $started starts and $ended ends"
echo "$runs runs at once, twice: 0 ended 0 with their merge lost; every one stopped with error 30"
finish

#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Files that are not what a run expects.  Links, FIFOs and directories under
# the old temporary name and under likely new ones: nothing outside is
# touched and the run completes.  A FIFO, /dev/zero, /dev/urandom or a
# directory as provider file, table file or run report: the run ends within
# a second as for a file that cannot be opened, and nothing is replaced.
#   hostile_files.sh KESTRUNE_BINARY
source "$(dirname "$0")/lib.sh"
new_work() {
  work=$scratch/work.$1
  mkdir -p "$work/debug"
  printf 'G001\r\n2024-01-01 01:00 1.5\r\n' >"$work/provider.txt"
}

# Under temporary names.
new_work links
configuration "$work/2024_Kestrune.cfg" provider.txt table.txt G001
placeholder_table "$work/table.txt" 1
printf 'keep\n' >"$scratch/outside"
ln -s "$scratch/outside" "$work/table.txt.kestrune-new"
ln -s "$scratch/nowhere" "$work/table.txt.kestrune-AAAAAA"
ln "$scratch/outside" "$work/table.txt.kestrune-BBBBBB"
mkfifo "$work/table.txt.kestrune-CCCCCC"
mkdir "$work/table.txt.kestrune-DDDDDD"
for i in $(seq 1 50); do ln -s "$scratch/outside" "$work/table.txt.kestrune-L$(printf '%05d' "$i")"; done
before=$(ls "$work" | sort)
(cd "$work" && exec timeout 10 "${at_run_date[@]}" "$binary" 2024) >/dev/null 2>"$scratch/err"
status=$?
((status == 0)) || fail "temporary names: exit status $status: $(cat "$scratch/err")"
[[ $(cat "$scratch/outside") == keep ]] || fail "temporary names: a file outside was written"
[[ ! -e $scratch/nowhere ]] || fail "temporary names: a dangling link was followed"
[[ -f $work/table.txt && ! -L $work/table.txt ]] || fail "temporary names: the table is no longer a plain file"
grep -q '^2024-01-01 01:00       1.500' "$work/table.txt" || fail "temporary names: the merge did not land"
[[ $(ls "$work" | sort) == "$(printf '%s\n' $before runReport.txt | sort)" ]] ||
  fail "temporary names: the directory changed: $(ls "$work" | tr '\n' ' ')"

# Special files.  expect: what the run must end with on the error stream and
# as its status.
check_special() {  # ROLE KIND
  local role=$1 kind=$2 provider=provider.txt table=table.txt special name
  new_work "$role.$kind"
  case $role in provider) name=provider_special ;; table) name=table_special ;; report) name=runReport.txt ;; esac
  case $kind in
    fifo) mkfifo "$work/$name"; special=$name ;;
    zero) special=/dev/zero ;;
    urandom) special=/dev/urandom ;;
    directory) mkdir "$work/$name"; special=$name ;;
  esac
  [[ $role == report && $kind != fifo && $kind != directory ]] && ln -s "$special" "$work/runReport.txt"
  [[ $role == provider ]] && provider=$special
  [[ $role == table ]] && table=$special
  configuration "$work/2024_Kestrune.cfg" "$provider" "$table" G001
  local start end status
  start=$(date +%s%N)
  (cd "$work" && exec timeout 5 "${at_run_date[@]}" "$binary" 2024) >"$scratch/out" 2>"$scratch/err"
  status=$?
  end=$(date +%s%N)
  (((end - start) < 1000000000)) || fail "$kind as $role: the run took $(((end - start) / 1000000)) ms"
  # Every role ends with error 30 and the system's reason; the table's stop
  # message follows its report.
  local want_status=30 want_err reason="not a regular file"
  [[ $kind == directory ]] && reason="Is a directory"
  want_err="kestrune: error 30: open failure ($reason), file $special"
  case $role in
    table) want_err+=$'\nProgram aborted @ 42' ;;
    report) want_err="kestrune: error 30: open failure ($reason), file runReport.txt" ;;
  esac
  ((status == want_status)) || fail "$kind as $role: exit status $status, not $want_status"
  [[ $(cat "$scratch/err") == "$want_err" ]] || fail "$kind as $role: error stream '$(head -c 200 "$scratch/err")'"
  case $kind in
    fifo) [[ -p $work/$name ]] || fail "$kind as $role: the FIFO was replaced" ;;
    directory) [[ -d $work/$name ]] || fail "$kind as $role: the directory was replaced" ;;
  esac
  no_leftovers "$work"
}
for role in provider table report; do
  for kind in fifo zero urandom directory; do check_special "$role" "$kind"; done
done
finish

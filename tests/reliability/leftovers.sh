#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Nothing is left behind.  Each signal whose default action ends a process,
# sent while a run writes the new table, removes the temporary file and ends
# the run by that signal (SIGXFSZ, which the run ignores, does neither); the
# table is the old one or the new one, whole.  A temporary that SIGKILL left,
# of the table or of the changes file, is removed by the next run of the
# table, through the record the killed run made of it; no file is removed
# for its name alone: not a user's file, another table, an earlier changes
# file, the provider, nor a file under a temporary's name made by no run.
#   leftovers.sh KESTRUNE_BINARY
source "$(dirname "$0")/lib.sh"
# Job control, so that background runs do not start with interrupts and
# quits ignored; no core files from the signals that would dump one.
set -m
ulimit -c 0
work=$scratch/work
mkdir -p "$work/debug"
nl=99
mapfile -t names < <(location_names "$nl")
configuration "$work/2024_Kestrune.cfg" provider.txt table.txt "${names[@]}"
placeholder_table "$scratch/old" "$nl"
awk -v nl="$nl" 'BEGIN {
  for (i = 1; i <= nl; i++) printf "G%03d%s", i, (i < nl ? " " : "\r\n");
  for (d = 1; d <= 28; d++) for (h = 0; h < 24; h++) {
    printf "2024-02-%02d %02d:00", d, h;
    for (i = 1; i <= nl; i++) printf " %d.5", d * 100 + i;
    printf "\r\n";
  }
}' >"$work/provider.txt"
cp "$scratch/old" "$work/table.txt"
run_in "$work" 2024 >/dev/null 2>&1 || fail "the run without a signal failed"
cp "$work/table.txt" "$scratch/new"
whole() { cmp -s "$work/table.txt" "$scratch/old" || cmp -s "$work/table.txt" "$scratch/new"; }
temporaries() { compgen -G "$work/${1:-table.txt}.kestrune-??????"; }

# caught_writing SIGNAL [FILE OPTION...]: starts a run (with OPTIONs), stops
# it once its temporary file of FILE (the table) is there, sends SIGNAL, lets
# it go on; sets status to its exit status, or to "missed" when the run
# ended before it made the temporary.
caught_writing() {
  local signal=$1 of=${2:-table.txt} pid
  shift $(($# < 2 ? $# : 2))
  cp "$scratch/old" "$work/table.txt"
  # The subshell replaces itself with the program: the signal reaches it.
  (cd "$work" && exec "${at_run_date[@]}" "$binary" "$@" 2024) >/dev/null 2>"$scratch/err" &
  pid=$!
  # The run records its temporary just after making it, before it writes a
  # word to it: the signal comes once both are there.
  until temporaries "$of" >/dev/null && [[ -e $work/table.txt.kestrune-temporaries ]]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=missed
      return
    fi
  done
  kill -STOP "$pid"
  kill "-$signal" "$pid"
  kill -CONT "$pid"
  # Under job control wait also returns when the run is stopped (status
  # 128 + SIGSTOP): wait again until it has really ended.
  local tries
  for tries in {1..100}; do
    wait "$pid"
    status=$?
    ((status == 128 + $(kill -l STOP))) || break
  done
  forget_fake_clock "$pid"
}

report=()
for signal in HUP INT QUIT TERM PIPE ALRM USR1 USR2 XCPU XFSZ VTALRM PROF; do
  number=$(kill -l "$signal")
  left=0
  # The rewrite copies the rows no record touches and is over in a few
  # milliseconds: a busy machine may let a run pass before it is caught.
  for attempt in {1..20}; do
    caught_writing "$signal"
    [[ $status == missed ]] && continue
    if [[ $signal == XFSZ ]]; then
      ((status == 0)) || fail "SIGXFSZ: exit status $status, not 0: the run ignores it"
      cmp -s "$work/table.txt" "$scratch/new" || fail "SIGXFSZ: the run did not complete its table"
    else
      ((status == 128 + number)) || fail "SIG$signal: exit status $status, not $((128 + number))"
    fi
    whole || fail "SIG$signal: a table that is neither the old nor the new one"
    if temporaries >/dev/null; then
      left=$((left + 1))
      fail "SIG$signal left $(temporaries)"
      rm -f "$work"/table.txt.kestrune-*
    fi
    break
  done
  [[ $status == missed ]] && fail "SIG$signal: twenty runs ended before they made their temporary file"
  report+=("SIG$signal $left")
done
echo "temporaries left per signal: ${report[*]}"

# SIGKILL leaves its temporary and the record of it; the next run removes
# both, and only them.
for attempt in {1..20}; do
  caught_writing KILL
  [[ $status == missed ]] || break
done
[[ $status == 137 ]] || fail "SIGKILL: exit status $status"
mapfile -t killed < <(temporaries)
((${#killed[@]} == 1)) || fail "SIGKILL left ${#killed[@]} temporary files, not 1"
[[ -f $work/table.txt.kestrune-temporaries ]] || fail "SIGKILL left no record of its temporary"
near=(table.txt.kestrune-AbC12 table.txt.kestrune-AbC1234 other.txt.kestrune-AbC123 table.txt.kestrune-
      table.txt.kestrune-A.C123 table.txt.old)
for n in "${near[@]}"; do printf 'keep\r\n' >"$work/$n"; done
printf 'stale\r\n' >"$work/table.txt.kestrune-zZ9aB0"
mkdir "$work/table.txt.kestrune-dir123"
ln -s table.txt.old "$work/table.txt.kestrune-lnk123"
cp "$scratch/old" "$work/table.txt"
run_in "$work" 2024 >/dev/null 2>"$scratch/err" || fail "the run after SIGKILL: exit status $?"
cmp -s "$work/table.txt" "$scratch/new" || fail "the run after SIGKILL wrote another table"
[[ -e ${killed[0]} ]] && fail "the run after SIGKILL left ${killed[0]}"
[[ -e $work/table.txt.kestrune-temporaries ]] && fail "the run after SIGKILL left the record"
[[ -f $work/table.txt.kestrune-zZ9aB0 ]] || fail "a file named like a temporary, made by no run, was removed"
for n in "${near[@]}"; do [[ -f $work/$n ]] || fail "$n was removed"; done
[[ -d $work/table.txt.kestrune-dir123 ]] || fail "a directory named like a temporary file was removed"
[[ -L $work/table.txt.kestrune-lnk123 ]] || fail "a link named like a temporary file was removed"
rm -rf "$work"/table.txt.kestrune-* "$work"/table.txt.old "$work"/other.txt.kestrune-*

# The changes file's temporary, killed outright, goes with the next run of
# the table (here one without --changes): its record lies beside the table.
status=missed
for attempt in {1..20}; do
  caught_writing KILL changes.csv --changes changes.csv
  [[ $status == missed ]] || break
done
if [[ $status == missed ]]; then
  fail "twenty runs ended before they made the changes file's temporary"
else
  [[ $status == 137 ]] || fail "SIGKILL of the changes file: exit status $status"
  mapfile -t killed < <(temporaries changes.csv)
  ((${#killed[@]} == 1)) || fail "SIGKILL left ${#killed[@]} temporaries of the changes file, not 1"
  cp "$scratch/old" "$work/table.txt"
  run_in "$work" 2024 >/dev/null 2>"$scratch/err" || fail "the run after the changes file's SIGKILL: exit status $?"
  [[ -e ${killed[0]} ]] && fail "the run after SIGKILL left the changes file's temporary ${killed[0]}"
  no_leftovers "$work"
fi

# Placements a run did not make, each under a name a temporary of the table
# could have (the issue's repro): a user's file, another configuration's
# table, an earlier changes file, the provider itself, and a file under a
# temporary's very name.  Each run ends normally and every one is kept.
placement_report=()
placement() {
  local what=$1 name=$2 before
  rm -rf "$work" && mkdir -p "$work/debug"
  printf 'A001 B002\r\n2024-01-02 00:00 1.5 2.5\r\n' >"$work/prov.txt"
  configuration "$work/2024_Kestrune.cfg" prov.txt table.txt A001 B002
  case $what in
    user) echo "my notes" >"$work/$name" ;;
    table)
      configuration "$work/2025_Kestrune.cfg" prov.txt "$name" A001 B002
      run_in "$work" 2025 >/dev/null 2>&1 || fail "$what: the other configuration's run failed"
      ;;
    changes)
      (cd "$work" && exec "${at_run_date[@]}" "$binary" --changes "$name" 2024) >/dev/null 2>&1 ||
        fail "$what: the run writing the changes failed"
      ;;
    provider)
      mv "$work/prov.txt" "$work/$name"
      configuration "$work/2024_Kestrune.cfg" "$name" table.txt A001 B002
      ;;
    near) printf 'stale\r\n' >"$work/$name" ;;
  esac
  cp "$work/$name" "$scratch/placed"
  run_in "$work" 2024 >"$scratch/out" 2>"$scratch/err"
  local status=$?
  ((status == 0)) || fail "$what ($name): exit status $status: $(cat "$scratch/err")"
  local removed=0
  if ! cmp -s "$work/$name" "$scratch/placed"; then
    removed=1
    fail "$what: $name was removed or changed"
  fi
  placement_report+=("$what $removed")
}
placement user table.txt.kestrune-backup
placement table table.txt.kestrune-north1
placement changes table.txt.kestrune-chg123
placement provider table.txt.kestrune-2024ab
placement near table.txt.kestrune-AbC123
echo "files removed that no run made, per placement: ${placement_report[*]}"
finish

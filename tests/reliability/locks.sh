#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A run that finds its working directory or its table's directory locked by
# another run says so on the error stream, once, then waits for it; a run
# that finds no other says nothing.  The other run is played by flock(1),
# which takes the same lock on the directory.
#   locks.sh KESTRUNE_BINARY
source "$(dirname "$0")/lib.sh"
command -v flock >/dev/null || skip "flock(1) is not installed (Debian package util-linux)"
work=$scratch/work
mkdir -p "$work/debug" "$work/tables"
work=$(cd "$work" && pwd -P)  # as the run sees it
printf 'G001\r\n2024-01-01 01:00 1.5\r\n' >"$work/provider.txt"
configuration "$work/1_Kestrune.cfg" provider.txt table.txt G001
configuration "$work/2_Kestrune.cfg" provider.txt tables/table.txt G001

# held_for SECONDS DIR KEY: runs KEY while DIR is locked for SECONDS;
# prints the run's exit status and how long it took, in ms.
held_for() {
  local seconds=$1 dir=$2 key=$3
  flock "$dir" sleep "$seconds" &
  local holder=$!
  sleep 0.3  # the holder has the lock by now
  local start=$(date +%s%N)
  run_in "$work" "$key" >"$scratch/out" 2>"$scratch/err"
  local status=$?
  echo "$status $(( ($(date +%s%N) - start) / 1000000 ))"
  wait "$holder"
}

# Case: which directory is held, the key, and the line expected.
cases=(
  "$work|1|kestrune: waiting for another run in $work"
  "$work/tables|2|kestrune: waiting for another run in $work/tables"
  "$work|2|kestrune: waiting for another run in $work"
)
for c in "${cases[@]}"; do
  IFS='|' read -r held key line <<<"$c"
  read -r status ms < <(held_for 2 "$held" "$key")
  ((status == 0)) || fail "$held held, key $key: exit status $status: $(head -c 300 "$scratch/err")"
  [[ $(cat "$scratch/err") == "$line" ]] || fail "$held held, key $key: error stream '$(cat "$scratch/err")'"
  ((ms >= 1200)) || fail "$held held, key $key: the run ended after $ms ms, before the lock was let go"
  grep -q '^ Kestrune.exe - normal ending' "$scratch/out" || fail "$held held, key $key: no normal ending"
done

# Nobody else: not a word on the error stream.
for key in 1 2; do
  run_in "$work" "$key" >"$scratch/out" 2>"$scratch/err" || fail "key $key alone: exit status $?"
  [[ -s $scratch/err ]] && fail "key $key alone: error stream '$(cat "$scratch/err")'"
done
finish

#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs killed at random moments while they rewrite a 99-location table: the
# table is always the old one or the new one, whole.  An interrupt, a
# termination or a hang-up leaves no temporary file.
#   kill.sh KESTRUNE_BINARY [KILLS]
source "$(dirname "$0")/lib.sh"
# Job control, so that background runs do not start with interrupts ignored.
set -m
# The runs take the real date, so that each signal reaches the program
# itself rather than a wrapper that fixes the date.
year=$(date +%Y)
rows=$(( (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 8784 : 8760 ))
kills=${2:-30}
nl=99
work=$scratch/work
mkdir -p "$work/debug"
mapfile -t names < <(location_names "$nl")
configuration "$work/1_Kestrune.cfg" provider.txt table.txt "${names[@]}"
placeholder_table "$scratch/old" "$nl" "$rows"
awk -v nl="$nl" -v year="$year" 'BEGIN {
  for (i = 1; i <= nl; i++) printf "G%03d%s", i, (i < nl ? " " : "\r\n");
  for (d = 1; d <= 28; d++) for (h = 0; h < 24; h++) {
    printf "%d-02-%02d %02d:00", year, d, h;
    for (i = 1; i <= nl; i++) printf " %d.5", d * 100 + i;
    printf "\r\n";
  }
}' >"$work/provider.txt"

# The new table, from a run nobody interrupts.
cp "$scratch/old" "$work/table.txt"
start=$(date +%s%N)
run_now() { cd "$work" && exec "$binary" 1 >/dev/null 2>&1; }
binary_path=$(readlink -f "$binary")
(run_now) || fail "the uninterrupted run failed"
duration_ms=$(( ($(date +%s%N) - start) / 1000000 + 1 ))
cp "$work/table.txt" "$scratch/new"
cmp -s "$scratch/old" "$scratch/new" && fail "the run changed nothing"

whole() { cmp -s "$work/table.txt" "$scratch/old" || cmp -s "$work/table.txt" "$scratch/new"; }

old_seen=0 new_seen=0
for ((n = 1; n <= kills; n++)); do
  for signal in KILL INT TERM HUP; do
    cp "$scratch/old" "$work/table.txt"
    (run_now) &
    pid=$!  # the program itself: the subshell replaces itself with it
    # The signal is meant for the program: until the subshell has replaced
    # itself, a signal would reach the shell (and its exit trap) instead.
    for ((wait_ms = 0; wait_ms < 1000; wait_ms++)); do
      [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == "$binary_path" ]] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.001
    done
    delay_ms=$((RANDOM % (duration_ms * 5 / 4)))
    sleep "$(printf '0.%03d' "$delay_ms")"
    kill "-$signal" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if ! whole; then
      fail "SIG$signal after ${delay_ms} ms left a table that is neither the old nor the new one"
    elif cmp -s "$work/table.txt" "$scratch/old"; then
      old_seen=$((old_seen + 1))
    else
      new_seen=$((new_seen + 1))
    fi
    if [[ $signal == KILL ]]; then
      rm -f "$work"/table.txt.kestrune-*  # a killed process cannot clean up
    else
      before=$failures; no_leftovers "$work"; ((failures > before)) && echo "  (after SIG$signal at ${delay_ms} ms)"
    fi
  done
done
echo "$((kills * 4)) interrupted runs (of ${duration_ms} ms each): table old $old_seen times, new $new_seen times"
finish

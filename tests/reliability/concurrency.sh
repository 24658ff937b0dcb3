#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs started together on one working directory and one table: every run
# ends normally and every run's values land in the table.
#   concurrency.sh KESTRUNE_BINARY [ROUNDS] [RUNS]
source "$(dirname "$0")/lib.sh"
rounds=${2:-20}
runs=${3:-8}
nl=10
work=$scratch/work
mkdir -p "$work/debug"
mapfile -t names < <(location_names "$nl")
for ((r = 1; r <= runs; r++)); do
  configuration "$work/${r}_Kestrune.cfg" "provider_$r.txt" table.txt "${names[@]}"
  # Run r gives day r of January, every hour, the value r.25 for G00r.
  {
    printf '%s\r\n' "${names[*]}"
    for ((h = 1; h <= 24; h++)); do
      line=$(printf '2024-01-%02d %02d:00' "$r" "$((h % 24))")
      [[ $h == 24 ]] && line=$(printf '2024-01-%02d 00:00' "$((r + 1))")
      for ((i = 1; i <= nl; i++)); do
        if ((i == (r - 1) % nl + 1)); then line+=" $r.25"; else line+=" -999"; fi
      done
      printf '%s\r\n' "$line"
    done
  } >"$work/provider_$r.txt"
done

expected_size=$(( (16 + 12 * nl + 2) * 8785 ))
for ((round = 1; round <= rounds; round++)); do
  rm -f "$work/table.txt" "$work/runReport.txt"
  pids=()
  for ((r = 1; r <= runs; r++)); do
    run_in "$work" "$r" >"$scratch/out.$r" 2>"$scratch/err.$r" &
    pids+=($!)
  done
  for ((r = 1; r <= runs; r++)); do
    wait "${pids[r - 1]}"
    status=$?
    ((status == 0)) || fail "round $round: run $r ended with $status: $(head -c 200 "$scratch/err.$r")"
  done
  size=$(stat -c %s "$work/table.txt")
  ((size == expected_size)) || fail "round $round: table of $size bytes, not $expected_size"
  # Every hour of day r holds r.25 in column r.
  lost=$(awk -v runs="$runs" -v nl="$nl" 'NR > 1 {
      k = NR - 1; day = int((k - 1) / 24) + 1;
      if (day <= runs) {
        col = (day - 1) % nl + 1;
        v = substr($0, 17 + 12 * (col - 1), 12) + 0;
        if (v != day + 0.25) bad++;
      }
    } END { print bad + 0 }' "$work/table.txt")
  ((lost == 0)) || fail "round $round: $lost merged values lost"
  started=$(grep -c '^ Kestr.exe - started' "$work/runReport.txt")
  ended=$(grep -c '^ Kestrune.exe - normal ending' "$work/runReport.txt")
  ((started == runs && ended == runs)) || fail "round $round: run report holds $started starts and $ended ends"
  no_leftovers "$work"
  ((failures)) && break
done
echo "$rounds rounds of $runs runs together"
finish

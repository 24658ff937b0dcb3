#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A bad merge taken back while other merges run on the same table: every
# merge's values land, the bad values are gone, and a cell a merge wrote
# over a bad value keeps the merge's value whichever ran first.
#   revert_concurrency.sh KESTRUNE_BINARY [ROUNDS] [RUNS]
source "$(dirname "$0")/lib.sh"
rounds=${2:-10}
runs=${3:-8}
nl=10
bad=$((runs + 1))
work=$scratch/work
mkdir -p "$work/debug"
mapfile -t names < <(location_names "$nl")

# provider_line DAY HOUR VALUE COLUMN: one record, VALUE in COLUMN (0: every
# column), -999 elsewhere.
provider_line() {
  local day=$1 hour=$2 value=$3 column=$4 i line
  line=$(printf '2024-01-%02d %02d:00' "$day" "$hour")
  for ((i = 1; i <= nl; i++)); do
    if ((column == 0 || i == column)); then line+=" $value"; else line+=" -999"; fi
  done
  printf '%s\r\n' "$line"
}

for ((r = 1; r <= runs; r++)); do
  configuration "$work/${r}_Kestrune.cfg" "provider_$r.txt" table.txt "${names[@]}"
  # Run r gives hours 01 to 23 of day r of January the value r.25 in G00r.
  {
    printf '%s\r\n' "${names[*]}"
    for ((h = 1; h <= 23; h++)); do provider_line "$r" "$h" "$r.25" "$(((r - 1) % nl + 1))"; done
  } >"$work/provider_$r.txt"
done
# The bad delivery: 99.5 everywhere on 20 and 21 January, and in G001 on
# 1 January, where run 1 writes too.
configuration "$work/${bad}_Kestrune.cfg" "provider_$bad.txt" table.txt "${names[@]}"
{
  printf '%s\r\n' "${names[*]}"
  for ((h = 1; h <= 23; h++)); do provider_line 1 "$h" 99.5 1; done
  for day in 20 21; do
    for ((h = 1; h <= 23; h++)); do provider_line "$day" "$h" 99.5 0; done
  done
} >"$work/provider_$bad.txt"

expected_size=$(((16 + 12 * nl + 2) * 8785))
partial=0
for ((round = 1; round <= rounds; round++)); do
  placeholder_table "$work/table.txt" "$nl"
  rm -f "$work/runReport.txt" "$work/bad.csv"
  (cd "$work" && exec "${at_run_date[@]}" "$binary" --changes bad.csv "$bad") >"$scratch/out.bad" 2>&1 ||
    fail "round $round: the bad merge ended with $?: $(head -c 200 "$scratch/out.bad")"
  pids=()
  for ((r = 1; r <= runs; r++)); do
    run_in "$work" "$r" >"$scratch/out.$r" 2>"$scratch/err.$r" &
    pids+=($!)
  done
  (cd "$work" && exec "${at_run_date[@]}" "$binary" --revert bad.csv "$bad") >"$scratch/out.revert" \
    2>"$scratch/err.revert" &
  revert_pid=$!
  for ((r = 1; r <= runs; r++)); do
    wait "${pids[r - 1]}"
    status=$?
    ((status == 0)) || fail "round $round: run $r ended with $status: $(head -c 200 "$scratch/err.$r")"
  done
  wait "$revert_pid"
  status=$?
  # Run 1 may have written G001 of 1 January before the revert (its 23
  # cells are then left, status 3) or after it.
  left=$(sed -n 's/^ Cells left as a later run or a person wrote them: \([0-9]*\).*/\1/p' "$scratch/out.revert")
  if ((status == 3)); then
    partial=$((partial + 1))
    [[ $left == 23 ]] || fail "round $round: a partial revert left '${left}' cells, not 23"
  elif ((status == 0)); then
    [[ -z $left ]] || fail "round $round: a revert that ended with 0 left $left cells"
  else
    fail "round $round: the revert ended with $status: $(head -c 200 "$scratch/err.revert")"
  fi
  size=$(stat -c %s "$work/table.txt")
  ((size == expected_size)) || fail "round $round: table of $size bytes, not $expected_size"
  # Hours 01-23 of day r hold r.25 in column r; 20 and 21 January hold no
  # value at all.
  wrong=$(awk -v runs="$runs" -v nl="$nl" 'NR > 1 {
      k = NR - 1; day = int((k - 1) / 24) + 1; hour = k % 24;
      if (day <= runs && hour >= 1 && hour <= 23) {
        col = (day - 1) % nl + 1;
        v = substr($0, 17 + 12 * (col - 1), 12) + 0;
        if (v != day + 0.25) { lost++; }
      }
      if (day == 20 || day == 21) {
        for (i = 1; i <= nl; i++) if (substr($0, 17 + 12 * (i - 1), 12) + 0 != -999) kept++;
      }
    } END { print lost + 0, kept + 0 }' "$work/table.txt")
  [[ $wrong == "0 0" ]] || fail "round $round: merged values lost, bad values kept: $wrong"
  started=$(grep -c '^ Kestr.exe - started' "$work/runReport.txt")
  ended=$(grep -c '^ Kestrune.exe - normal ending' "$work/runReport.txt")
  reverts=$(grep -c '^ Revert of bad.csv: ' "$work/runReport.txt")
  ((started == runs + 2 && ended == runs + 2 && reverts == 1)) ||
    fail "round $round: run report holds $started starts, $ended ends and $reverts reverts"
  no_leftovers "$work"
  ((failures)) && break
done
echo "$rounds rounds of $runs merges and a revert together; $partial reverts came after run 1 and left its cells"
finish

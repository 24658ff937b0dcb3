#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Times whole runs of kestrune against the I/O floor on the four workloads
# (daily, typical, heavy, stream) and prints, per workload, the median times, the
# ratio program/floor and the peak memory of a run.
#
#   bench/run_workloads.sh [ROUNDS] [RUNS_PER_ROUND]
#
# Environment:
#   KESTRUNE_BENCH_DIR  where the workloads are written (default: a directory
#                       under /dev/shm when it exists, so that the table's
#                       sync does not time the disk; build/bench-work otherwise)
#   KESTRUNE_BUILD_DIR  the build to time (default: build/default, configured
#                       and built here with the default preset)
#   KESTRUNE_CALLGRIND  when 1, also counts the instructions of one heavy run
#                       with callgrind (Debian package valgrind)
#   KESTRUNE_BASE_KESTRUNE
#                       another kestrune binary (an earlier build) to time in
#                       the same runs, for figures before and after
#
# Each round runs hyperfine once with both commands, program then floor (then
# the earlier build, when given), the table restored before every run
# (--prepare); the medians are taken over the runs of all rounds, so slow
# phases of a shared machine hit them all alike.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-5}
runs=${2:-10}
year=$(date +%Y)
build=${KESTRUNE_BUILD_DIR:-build/default}
if [ -z "${KESTRUNE_BENCH_DIR:-}" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    KESTRUNE_BENCH_DIR=/dev/shm/kestrune-bench-$(id -u)
  else
    KESTRUNE_BENCH_DIR=$PWD/build/bench-work
  fi
fi
work=$KESTRUNE_BENCH_DIR

packages=(cmake g++ make libgtest-dev libbenchmark-dev hyperfine time jq)
[ "${KESTRUNE_CALLGRIND:-0}" = 1 ] && packages+=(valgrind)
scripts/install-packages "${packages[@]}"

if [ -z "${KESTRUNE_BUILD_DIR:-}" ]; then
  cmake --preset default >/dev/null
  cmake --build "$build" -j2 --target kestrune make_workloads io_floor >/dev/null
fi
kestrune=$(realpath "$build/Utilities/kestrune")
base=${KESTRUNE_BASE_KESTRUNE:+$(realpath "$KESTRUNE_BASE_KESTRUNE")}
floor=$(realpath "$build/bench/io_floor")

"$build/bench/make_workloads" "$work" "$year"
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

workloads=(daily typical heavy stream)
for ((r = 1; r <= rounds; ++r)); do
  for w in "${workloads[@]}"; do
    (
      cd "$work/$w"
      hyperfine -N --style none --warmup 1 --runs "$runs" \
        --prepare 'cp table.orig table.txt' \
        --export-json "$results/$w.$r.json" \
        -n kestrune "$kestrune $year" \
        -n floor "$floor provider.txt table.txt floor_out.txt" \
        ${base:+-n base "$base $year"} >/dev/null
    )
  done
done

# Peak memory of one run of each.
peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }

printf '%-8s %12s %10s %8s %14s %14s %12s\n' workload "kestrune ms" "floor ms" ratio "kestrune KiB" "floor KiB" "provider MB"
for w in "${workloads[@]}"; do
  prog=$(jq -r '.results[] | select(.command == "kestrune") | .times[]' "$results/$w".*.json | median)
  flo=$(jq -r '.results[] | select(.command == "floor") | .times[]' "$results/$w".*.json | median)
  cd "$work/$w"
  cp table.orig table.txt
  prog_kib=$(peak "$kestrune" "$year")
  flo_kib=$(peak "$floor" provider.txt table.txt floor_out.txt)
  cp table.orig table.txt
  size=$(stat -c %s provider.txt)
  cd - >/dev/null
  awk -v w="$w" -v p="$prog" -v f="$flo" -v pk="$prog_kib" -v fk="$flo_kib" -v s="$size" \
    'BEGIN { printf "%-8s %12.1f %10.1f %8.2f %14d %14d %12.1f\n", w, p * 1000, f * 1000, p / f, pk, fk, s / 1e6 }'
  if [ -n "$base" ]; then
    bas=$(jq -r '.results[] | select(.command == "base") | .times[]' "$results/$w".*.json | median)
    cd "$work/$w"
    cp table.orig table.txt
    base_kib=$(peak "$base" "$year")
    cp table.orig table.txt
    cd - >/dev/null
    awk -v w="$w" -v b="$bas" -v f="$flo" -v bk="$base_kib" \
      'BEGIN { printf "%-8s %12.1f %10s %8.2f %14d   (base)\n", w, b * 1000, "", b / f, bk }'
  fi
done

if [ "${KESTRUNE_CALLGRIND:-0}" = 1 ]; then
  cd "$work/heavy"
  cp table.orig table.txt
  valgrind --tool=callgrind --callgrind-out-file="$results/callgrind.out" "$kestrune" "$year" >/dev/null 2>"$results/callgrind.log"
  cp table.orig table.txt
  instructions=$(grep -o 'Collected : [0-9]*' "$results/callgrind.log" | grep -o '[0-9]*$')
  # Provider values (columns x data records) plus table cells (locations x rows).
  columns=$(head -1 provider.txt | wc -w)
  records=$(($(wc -l <provider.txt) - 1))
  locations=$(sed -n 4p "${year}_Kestrune.cfg" | tr -dc 0-9)
  rows=$(($(wc -l <table.orig) - 1))
  units=$((columns * records + locations * rows))
  awk -v i="$instructions" -v u="$units" \
    'BEGIN { printf "heavy: %d instructions, %d provider values + table cells, %.1f per value+cell\n", i, u, i / u }'
  cp "$results/callgrind.out" "$work/callgrind.out.heavy"
  echo "profile: $work/callgrind.out.heavy (callgrind_annotate)"
fi

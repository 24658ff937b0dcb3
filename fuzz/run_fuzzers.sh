#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the libFuzzer targets with clang in build/fuzz and runs each for
# SECONDS seconds, one after the other, on a copy of its seeds (the seeds in
# fuzz/corpus stay as they are).  Usage:
#
#   fuzz/run_fuzzers.sh [--no-build] SECONDS [TARGET...]
#
# Targets: readers list_read layout configuration run numbers changes (all when none
# is named).  What each run finds stays in build/fuzz/fuzz-work/TARGET:
# corpus/ (the seeds and the inputs it added), artifacts/ (crashing, leaking
# or hanging inputs) and log.  Exits 1 when any target found something, 2
# when it cannot run (no clang++, an unknown target); a found input replays
# with
#   build/fuzz/fuzz/TARGET_fuzzer build/fuzz/fuzz-work/TARGET/artifacts/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."

build=yes
if [ "${1:-}" = "--no-build" ]; then
  build=no
  shift
fi
seconds=${1:?usage: fuzz/run_fuzzers.sh [--no-build] SECONDS [TARGET...]}
shift
targets=("$@")
((${#targets[@]})) || targets=(readers list_read layout configuration run numbers changes)

# The longest input each target is given: a whole run needs room for a
# configuration, a table and a provider file; a number token needs no more
# than a few thousand digits to pass every rounding rule.
declare -A max_len=([readers]=4096 [list_read]=4096 [layout]=4096 [configuration]=4096 [run]=8192 [numbers]=2048 [changes]=4096)

if [ "$build" = yes ]; then
  # libFuzzer comes with clang: without it there is nothing to build with.
  cxx=${CXX_FUZZ:-clang++}
  if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "fuzz/run_fuzzers.sh: $cxx not found: the fuzz targets are built with clang and its libFuzzer;" \
      "install the Debian package clang (as root: apt-get install clang), or name a clang++ in CXX_FUZZ" >&2
    exit 2
  fi
  CXX=$cxx cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKESTRUNE_LIBFUZZER=ON -DKESTRUNE_WERROR=OFF -DKESTRUNE_BENCH=OFF >/dev/null
  cmake --build build/fuzz -j2 --target "${targets[@]/%/_fuzzer}"
fi

# AddressSanitizer: a failed allocation returns null (where the program is
# prepared for it) instead of ending the process; UndefinedBehaviorSanitizer
# ends the input at the first report, so that libFuzzer keeps it.
export ASAN_OPTIONS=${ASAN_OPTIONS:-allocator_may_return_null=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# In-process runs write their files in a scratch directory under TMPDIR:
# memory when the machine has it.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

failed=()
for t in "${targets[@]}"; do
  [ -n "${max_len[$t]:-}" ] || { echo "unknown fuzz target: $t" >&2; exit 2; }
  work=build/fuzz/fuzz-work/$t
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp fuzz/corpus/"$t"/* "$work/corpus/"
  # libFuzzer ends the process without static destructors, so the scratch
  # directories of in-process runs are removed here.
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-fuzz-$t.XXXXXX")
  echo "fuzzing $t for $seconds s"
  if TMPDIR=$scratch build/fuzz/fuzz/"${t}"_fuzzer "$work/corpus" -max_total_time="$seconds" \
      -max_len="${max_len[$t]}" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/" >"$work/log" 2>&1; then
    rm -rf "$scratch"
    grep -E '^stat::number_of_executed_units|^Done' "$work/log" || true
  else
    rm -rf "$scratch"
    failed+=("$t")
    echo "fuzz target $t found a problem:" >&2
    grep -E 'ERROR|mismatch|SUMMARY|artifact|Test unit written' "$work/log" >&2 || tail -n 30 "$work/log" >&2
  fi
done

if ((${#failed[@]})); then
  echo "fuzz targets with findings: ${failed[*]} (see build/fuzz/fuzz-work/TARGET)" >&2
  exit 1
fi

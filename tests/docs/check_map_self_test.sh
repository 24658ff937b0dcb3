#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_map.py tried on small trees: a true map passes, and a map naming a
# file that is gone, or missing a source file, fails with the file's name.
set -euo pipefail
check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

tree() {  # a fresh tree with two sources and a map naming both
  rm -rf "$scratch/t" && mkdir -p "$scratch/t/textrecords/tests" "$scratch/t/common"
  touch "$scratch/t/textrecords/io_status.h" "$scratch/t/textrecords/io_status.cpp" \
    "$scratch/t/textrecords/tests/io_status_test.cpp" "$scratch/t/common/julian_day.cpp"
  printf '# Architecture\n\nSee `common/julian_day.cpp`.\n\n## textrecords/\n\n| File | Holds |\n|---|---|\n| `io_status.{h,cpp}` | statuses |\n' \
    >"$scratch/t/ARCHITECTURE.md"
}
expect() {  # expect STATUS TEXT: the check's exit status and a line of its output
  local status=0 out
  out=$(python3 "$check" "$scratch/t") || status=$?
  if [ "$status" != "$1" ] || ! grep -qF -- "$2" <<<"$out"; then
    echo "FAIL: expected status $1 and '$2', got $status: $out"
    exit 1
  fi
}

tree
expect 0 ""
tree && rm "$scratch/t/textrecords/io_status.cpp"
expect 1 "ARCHITECTURE.md names textrecords/io_status.cpp, which does not exist"
tree && touch "$scratch/t/textrecords/new_step.cpp"
expect 1 "textrecords/new_step.cpp is not named in ARCHITECTURE.md"
tree && rm "$scratch/t/common/julian_day.cpp"
expect 1 "ARCHITECTURE.md names common/julian_day.cpp, which does not exist"
echo "check_map finds every breach tried"

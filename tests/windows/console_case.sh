#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs one date-free black-box case of tests/e2e with a Windows program under
# an emulator, and checks what a Windows console gets: the case's console
# and error lines with every line feed preceded by a carriage return.  The
# exit status and the files left must be those of the case, byte for byte.
#
#   console_case.sh EMULATOR PROGRAM CASE_DIR
set -uo pipefail

if (($# != 3)); then
  echo "usage: $0 EMULATOR PROGRAM CASE_DIR" >&2
  exit 2
fi
emulator=$1
program=$2
case_dir=${3%/}
case_name=$(basename "$case_dir")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-windows.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
work=$scratch/work
mkdir -p "$work"
[[ -d $case_dir/in ]] && cp -R "$case_dir/in/." "$work/"
[[ -e $case_dir/no_debug ]] || mkdir -p "$work/debug"
args=()
if [[ -f $case_dir/args ]]; then
  mapfile -t args < "$case_dir/args"
fi

(cd "$work" && WINEDEBUG=-all "$emulator" "$program" "${args[@]}") > "$scratch/stdout" 2> "$scratch/stderr"
status=$?

failures=0
fail() {
  echo "FAIL $case_name: $*"
  failures=$((failures + 1))
}

# The expected console with CR LF line ends.
crlf() { sed 's/$/\r/' "$1"; }

for stream in stdout stderr; do
  if ! cmp -s <(crlf "$case_dir/expect/$stream") "$scratch/$stream"; then
    fail "$stream differs (expected lines ending in CR LF)"
    diff <(crlf "$case_dir/expect/$stream" | cat -A) <(cat -A "$scratch/$stream") | head -20
  fi
done
expected_status=$(cat "$case_dir/expect/status")
[[ $status == "$expected_status" ]] || fail "exit status $status, expected $expected_status"

if [[ -d $case_dir/expect/files ]]; then
  while IFS= read -r -d '' file; do
    relative=${file#"$case_dir/expect/files/"}
    if [[ ! -f $work/$relative ]]; then
      fail "$relative was not written"
    elif ! cmp -s "$file" "$work/$relative"; then
      fail "$relative differs"
    fi
  done < <(find "$case_dir/expect/files" -type f -print0)
fi

((failures == 0)) && echo "ok $case_name"
((failures == 0))

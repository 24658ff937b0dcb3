#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs one black-box case of the kestrune binary and compares what it leaves
# behind with the case's expectations.
#
#   run_case.sh KESTRUNE_BINARY CASE_DIR
#
# A case directory holds:
#   date            the local date and time of the run, as faketime takes it
#   args            optional; one command-line argument per line (no file: no argument)
#   in/             files copied into the empty working directory before the run
#   setup           optional bash script run in the working directory after the
#                   copy, for inputs too big to keep verbatim
#   no_debug        optional marker: the subdirectory debug is not created
#   expect/stdout   the console, byte for byte
#   expect/stderr   the error stream, byte for byte
#   expect/status   the exit status of the process
#   expect/files/   files the run must leave, byte for byte (same relative paths)
#   expect/checks   optional; one check per line, fields separated by tabs:
#                     lines     PATH N            PATH has exactly N lines
#                     crlf      PATH              every line of PATH ends in CR LF
#                     line      PATH N TEXT       line N of PATH is TEXT and CR LF
#                     count     PATH N TEXT       exactly N lines of PATH are TEXT and CR LF
#                     unchanged PATH [N ...]      PATH is as before the run, apart
#                                                 from the listed line numbers
#                     absent    PATH              PATH does not exist after the run
#                     contains  PATH N TEXT       TEXT occurs exactly N times in PATH
#                   Lines starting with # are comments.
# Set KESTRUNE_E2E_KEEP=1 to keep the working directory of a failing case.
set -uo pipefail

if (($# != 2)); then
  echo "usage: $0 KESTRUNE_BINARY CASE_DIR" >&2
  exit 2
fi
binary=$1
case_dir=${2%/}
case_name=$(basename "$case_dir")

source "$(dirname "$0")/../fake_date.sh"
if [[ -z $libfaketime ]]; then
  echo "$case_name: libfaketime.so.1 not found (Debian package faketime): skipped"
  exit 77
fi
if [[ ! -x $binary ]]; then
  echo "$case_name: no executable at $binary" >&2
  exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-e2e.XXXXXX") || exit 1
work=$scratch/work
before=$scratch/before
out=$scratch/out
mkdir -p "$work" "$before" "$out"

failures=0
fail() {
  echo "FAIL $case_name: $*"
  failures=$((failures + 1))
}

# Shows two files side by side in a form where blanks at line ends, carriage
# returns and NUL bytes can be seen.
show_diff() {
  diff <(cat -A -- "$1") <(cat -A -- "$2") | head -n 40
}

compare_file() { # expected actual what
  if [[ ! -e $2 ]]; then
    fail "$3: missing"
  elif ! cmp -s -- "$1" "$2"; then
    fail "$3: differs (< expected, > got; cat -A form)"
    show_diff "$1" "$2"
  fi
}

# --- set up the working directory ------------------------------------------
if [[ -d $case_dir/in ]]; then
  cp -R "$case_dir/in/." "$work/"
fi
if [[ ! -e $case_dir/no_debug ]]; then
  mkdir -p "$work/debug"
fi
if [[ -f $case_dir/setup ]]; then
  if ! (cd "$work" && bash "$case_dir/setup"); then
    echo "$case_name: setup failed" >&2
    rm -rf "$scratch"
    exit 1
  fi
fi
cp -R "$work/." "$before/"

args=()
if [[ -f $case_dir/args ]]; then
  mapfile -t args <"$case_dir/args"
fi
run_date=$(<"$case_dir/date")

# --- run --------------------------------------------------------------------
(cd "$work" && LD_PRELOAD=$libfaketime FAKETIME="@$run_date" exec "$binary" "${args[@]}") \
  >"$out/stdout" 2>"$out/stderr"
status=$?

# --- compare ----------------------------------------------------------------
expected_status=$(<"$case_dir/expect/status")
if [[ $status != "$expected_status" ]]; then
  fail "exit status $status, expected $expected_status"
fi
compare_file "$case_dir/expect/stdout" "$out/stdout" "console (stdout)"
compare_file "$case_dir/expect/stderr" "$out/stderr" "error stream (stderr)"

if [[ -d $case_dir/expect/files ]]; then
  while IFS= read -r -d '' expected; do
    relative=${expected#"$case_dir/expect/files/"}
    compare_file "$expected" "$work/$relative" "file '$relative'"
  done < <(find "$case_dir/expect/files" -type f -print0 | sort -z)
fi

check_line() { # path n text
  local actual
  actual=$(sed -n "${2}{p;q}" -- "$work/$1" | cat -A)
  local wanted
  wanted=$(printf '%s\r\n' "$3" | cat -A)
  if [[ $actual != "$wanted" ]]; then
    fail "'$1' line $2 (cat -A form)"
    echo "  expected: $wanted"
    echo "  got:      $actual"
  fi
}

if [[ -f $case_dir/expect/checks ]]; then
  while IFS=$'\t' read -r kind path rest; do
    [[ -z $kind || $kind == \#* ]] && continue
    file=$work/$path
    if [[ $kind == absent ]]; then
      [[ -e $file ]] && fail "'$path' exists but should not"
      continue
    fi
    if [[ ! -f $file ]]; then
      fail "'$path' missing (check $kind)"
      continue
    fi
    case $kind in
      lines)
        n=$(wc -l <"$file")
        [[ $n == "$rest" ]] || fail "'$path' has $n lines, expected $rest"
        ;;
      crlf)
        bare=$(grep -c -v $'\r$' -- "$file")
        [[ $bare == 0 ]] || fail "'$path': $bare lines do not end in CR LF"
        [[ $(tail -c 2 -- "$file" | od -An -tx1 | tr -d ' \n') == 0d0a ]] ||
          fail "'$path' does not end in CR LF"
        ;;
      line)
        check_line "$path" "${rest%%$'\t'*}" "${rest#*$'\t'}"
        ;;
      count)
        n=${rest%%$'\t'*}
        text=${rest#*$'\t'}
        got=$(grep -c -x -F -- "$text"$'\r' "$file")
        [[ $got == "$n" ]] || fail "'$path' has $got lines '$text', expected $n"
        ;;
      unchanged)
        read -r -a skip <<<"$rest"
        script=
        for n in "${skip[@]}"; do script+="${n}d;"; done
        if ! cmp -s <(sed -e "${script:-b}" -- "$before/$path") <(sed -e "${script:-b}" -- "$file"); then
          fail "'$path' changed outside lines '${rest}' (< before, > after)"
          diff <(sed -e "${script:-b}" -- "$before/$path" | cat -A) \
            <(sed -e "${script:-b}" -- "$file" | cat -A) | head -n 20
        fi
        ;;
      contains)
        n=${rest%%$'\t'*}
        text=${rest#*$'\t'}
        got=$(grep -o -F -- "$text" "$file" | wc -l)
        [[ $got == "$n" ]] || fail "'$path' holds '$text' $got times, expected $n"
        ;;
      *)
        echo "$case_name: unknown check '$kind'" >&2
        failures=$((failures + 1))
        ;;
    esac
  done <"$case_dir/expect/checks"
fi

if ((failures)); then
  if [[ ${KESTRUNE_E2E_KEEP:-} == 1 ]]; then
    echo "$case_name: working directory kept in $scratch"
  else
    rm -rf "$scratch"
  fi
  exit 1
fi
rm -rf "$scratch"
echo "PASS $case_name"

#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The README's commands, as written.  Every fenced block of shell or Python,
# and every block of `$ COMMAND` lines with their output, follows a comment
# saying how it is checked:
#
#   <!-- readme test: run in DIR -->   run in DIR, after the demo: a shell
#       block with bash -e, a Python block with python3, a `$ COMMAND` line
#       with its output compared with the lines under it
#   <!-- readme test: output -->       the block shows what the block before
#       it prints (compared line by line)
#   <!-- readme test: file PATH -->    the block is the file PATH of the
#       sources, line by line
#   <!-- readme test: by name -->      too long to run here: each script it
#       names exists and runs, each preset is one of CMakePresets.json, each
#       ctest label has tests, each option given to kestrune or
#       kestrune-summary (also on a crontab line) is in its usage; a Python
#       block compiles
#
# A block of commands without such a comment fails the test.  Every `ctest`
# the README and the manual pages show names its build with --test-dir.
#
# The commands run in a scratch copy of the top folder where the demo has
# run (examples/run_demo.sh, on the programs of this build), at 14:30 UTC on
# 13 December 2026 (libfaketime), with both programs on the PATH.
#
#   readme_commands.sh SOURCE_DIR BUILD_DIR KESTRUNE KESTRUNE_SUMMARY VERSION
#
# Exit status 77: libfaketime is missing, or pandas for the Python blocks
# (skipped, once every other block is checked).
set -uo pipefail
source_dir=$1
build_dir=$2
kestrune=$3
summary=$4
version=$5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../fake_date.sh
source "$here/../fake_date.sh"
[[ -n $libfaketime ]] || { echo "SKIP: libfaketime.so.1 not found (Debian package faketime)"; exit 77; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-readme.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
failures=0
not_run=0
# shellcheck source=../pandas_python.sh
source "$here/../pandas_python.sh"
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The blocks of the README: blocks/N.lang, blocks/N.how and blocks/N.text,
# N counting from 1 in the order they stand.
mkdir "$scratch/blocks"
awk -v out="$scratch/blocks" '
  /^ *<!-- readme test: .* -->$/ { how = $0; sub(/^ *<!-- readme test: /, "", how); sub(/ -->$/, "", how); next }
  !inside && /^ *```/ {
    inside = 1; n++; indent = index($0, "`") - 1
    lang = substr($0, indent + 4); gsub(/ /, "", lang)
    printf "%s\n", lang > (out "/" n ".lang"); printf "%s\n", how > (out "/" n ".how"); printf "" > (out "/" n ".text")
    printf "%d\n", NR > (out "/" n ".line")
    how = ""; next
  }
  inside && /^ *```/ { inside = 0; next }
  inside { line = $0; if (substr(line, 1, indent) ~ /^ *$/) line = substr(line, indent + 1); print line > (out "/" n ".text"); next }
  /[^ ]/ { how = "" }
' "$source_dir/README.md"
blocks=$(find "$scratch/blocks" -name '*.lang' | wc -l)
((blocks > 0)) || fail "no blocks found in README.md"

# The top folder after the demo, with this build's programs where the
# programs preset puts them.
top=$scratch/top
mkdir -p "$top/build/programs/Utilities" "$top/build/programs/Summary"
cp -R "$source_dir/examples" "$top/examples"
ln -s "$kestrune" "$top/build/programs/Utilities/kestrune"
ln -s "$summary" "$top/build/programs/Summary/kestrune-summary"
export PATH="$top/build/programs/Utilities:$top/build/programs/Summary:$PATH"
export TZ=UTC
at_demo_date() { LD_PRELOAD=$libfaketime FAKETIME="@2026-12-13 14:30:00" "$@"; }
(cd "$top" && KESTRUNE_DEMO_PROGRAMS=$top/build/programs at_demo_date examples/run_demo.sh) >"$scratch/demo.out" 2>&1 ||
  {
    cat "$scratch/demo.out"
    fail "examples/run_demo.sh on the built programs"
  }

# Whether the lines of `actual` are those of `expected` (carriage returns
# left out, trailing blanks too).
same_lines() {
  diff <(sed 's/\r$//; s/ *$//' "$1") <(sed 's/\r$//; s/ *$//' "$2") >"$scratch/diff" && return 0
  cat "$scratch/diff"
  return 1
}

# One command named in a by-name block: a script of the sources, a preset,
# a ctest label, the package file.
check_by_name() {
  local -a words
  read -r -a words <<<"$1"
  while ((${#words[@]})) && [[ ${words[0]} == *=* || ${words[0]} == sudo ]]; do words=("${words[@]:1}"); done
  # A crontab line: its five time fields before the command.
  if [[ ${words[0]:-} =~ ^[0-9*] ]] && ((${#words[@]} > 5)); then words=("${words[@]:5}"); fi
  ((${#words[@]})) || return 0
  local command=${words[0]} n shown="${words[*]}"
  case $command in
    cmake)
      for ((n = 1; n < ${#words[@]}; ++n)); do
        case ${words[n]} in
          --preset) grep -q "\"name\": \"${words[n + 1]}\"" "$source_dir/CMakePresets.json" ||
            fail "$shown: no preset ${words[n + 1]}" ;;
          --install) [[ ${words[n + 1]} =~ ^build/([a-z]+)$ ]] &&
            grep -q "\"name\": \"${BASH_REMATCH[1]}\"" "$source_dir/CMakePresets.json" ||
            fail "$shown: ${words[n + 1]} is not the build folder of a preset" ;;
        esac
      done
      ;;
    ctest) check_ctest "${words[*]}" ;;
    kestrune | kestrune-summary)
      # Each option it is given is one its usage names.
      local usage
      if [[ $command == kestrune ]]; then usage=$("$kestrune" --help); else usage=$("$summary" --help); fi
      for ((n = 1; n < ${#words[@]}; ++n)); do
        [[ ${words[n]} == --* ]] || continue
        grep -qe "${words[n]%%=*}" <<<"$usage" || fail "$shown: $command has no option ${words[n]%%=*}"
      done
      ;;
    cpack | cd) ;;
    apt | apt-get)
      [[ ${words[*]} == *" ./build/programs/kestrune_$version-"*"_"*".deb"* ]] ||
        fail "$shown: not the package file cpack makes (kestrune_$version-...)"
      ;;
    */*)
      if [[ ! -x $source_dir/$command ]]; then
        fail "$shown: $command is not an executable file of the sources"
      elif [[ $(head -c 2 "$source_dir/$command") == '#!' ]] && ! bash -n "$source_dir/$command" 2>/dev/null; then
        fail "$shown: $command does not parse"
      fi
      ;;
    *) fail "$shown: the README test cannot check $command by name" ;;
  esac
}

# A ctest command line: it names its build, and each label has tests there.
check_ctest() {
  local -a words
  read -r -a words <<<"$1"
  [[ $1 == *"--test-dir build/"* ]] || fail "'$1' does not say which build (--test-dir build/PRESET)"
  local n
  for ((n = 1; n < ${#words[@]}; ++n)); do
    [[ ${words[n]} == -L ]] || continue
    local label=${words[n + 1]:-}
    ctest --test-dir "$build_dir" -N -L "$label" | grep -q '^Total Tests: [1-9]' ||
      fail "'$1': no test of label $label"
  done
}

# Runs one block of the README.
run_block() {
  local n=$1 lang how text dir
  lang=$(<"$scratch/blocks/$n.lang")
  how=$(<"$scratch/blocks/$n.how")
  text=$scratch/blocks/$n.text
  local where
  where="README.md line $(<"$scratch/blocks/$n.line")"
  case $how in
    "run in "*)
      dir=$top/${how#run in }
      [[ -d $dir ]] || {
        fail "$where: no folder ${how#run in } after the demo"
        return
      }
      if [[ $lang == sh ]]; then
        (cd "$dir" && at_demo_date bash -e "$text") >"$scratch/$n.out" 2>&1 || {
          cat "$scratch/$n.out"
          fail "$where: the commands failed"
        }
      elif [[ $lang == python ]]; then
        if [[ -z $python ]]; then
          echo "not run: $where (pandas not installed: Debian package python3-pandas)"
          not_run=$((not_run + 1))
          : >"$scratch/$n.out"
        else
          (cd "$dir" && at_demo_date "$python" "$text") >"$scratch/$n.out" 2>&1 || {
            cat "$scratch/$n.out"
            fail "$where: the Python lines failed"
          }
        fi
      elif grep -q '^\$ ' "$text"; then
        # `$ COMMAND` lines, each followed by what it prints.
        local i=0
        awk -v out="$scratch/$n" '/^\$ /{ i++; print substr($0, 3) > (out "." i ".command"); printf "" > (out "." i ".expected"); next }
                                  i { print > (out "." i ".expected") }' "$text"
        while [[ -f $scratch/$n.$((i + 1)).command ]]; do
          i=$((i + 1))
          (cd "$dir" && at_demo_date bash -c "$(<"$scratch/$n.$i.command")") >"$scratch/$n.$i.actual" 2>&1 ||
            fail "$where: \$ $(<"$scratch/$n.$i.command") failed"
          same_lines "$scratch/$n.$i.expected" "$scratch/$n.$i.actual" ||
            fail "$where: \$ $(<"$scratch/$n.$i.command") prints other lines than shown (above: < shown, > printed)"
        done
      else
        fail "$where: a block to run that is neither shell, nor Python, nor \$ lines"
      fi
      ;;
    output)
      local before=$((n - 1))
      if [[ ! -f $scratch/$before.out ]]; then
        fail "$where: the block before it was not run"
      elif [[ -s $scratch/$before.out ]]; then
        same_lines "$text" "$scratch/$before.out" ||
          fail "$where: the block above prints other lines than shown (above: < shown, > printed)"
      fi
      ;;
    "file "*)
      same_lines "$source_dir/${how#file }" "$text" ||
        fail "$where: not the lines of ${how#file } (above: < the file, > shown)"
      ;;
    "by name")
      if [[ $lang == python ]]; then
        python3 -c 'import ast, sys; ast.parse(open(sys.argv[1]).read())' "$text" 2>&1 ||
          fail "$where: the Python lines do not compile"
        return
      fi
      local line part
      while IFS= read -r line; do
        line=${line%%#*}
        [[ $line =~ [^[:space:]] ]] || continue
        # A command's output in a word ($(date +%F)) stands for one word.
        while [[ $line =~ ^(.*)\$\([^\)]*\)(.*)$ ]]; do line="${BASH_REMATCH[1]}WORD${BASH_REMATCH[2]}"; done
        # Each command of the line: split at && || ; | and parentheses.
        line=${line//&&/;}
        line=${line//||/;}
        line=${line//|/;}
        line=${line//(/;}
        line=${line//)/;}
        IFS=';' read -r -a parts <<<"$line"
        for part in "${parts[@]}"; do check_by_name "$part"; done
      done <"$text"
      ;;
    "")
      if [[ $lang == sh || $lang == python ]] || grep -q '^\$ ' "$text"; then
        fail "$where: a block of commands with no <!-- readme test: ... --> comment before it"
      fi
      ;;
    *) fail "$where: unknown <!-- readme test: $how -->" ;;
  esac
}

for ((n = 1; n <= blocks; ++n)); do run_block "$n"; done

# Every ctest shown in the README and the manual pages, in a block or in a
# line of text (a backquoted span may run over two lines).
for doc in "$source_dir/README.md" "$source_dir"/man/*.1.in; do
  # shellcheck disable=SC2016
  tr '\n' ' ' <"$doc" | sed 's/\\-/-/g; s/\\f[BRI]//g' |
    grep -o 'ctest\( \+-[-a-zA-Z0-9]\+\( \+[^ `-][^ `]*\)\?\)*' >"$scratch/ctests" || true
  while IFS= read -r line; do
    [[ -n $line ]] && check_ctest "$line"
  done <"$scratch/ctests"
done

((failures)) && exit 1
if ((not_run)); then
  echo "SKIP: $not_run of the README's $blocks blocks not run (above); the others as shown"
  exit 77
fi
echo "PASS: the README's $blocks blocks"

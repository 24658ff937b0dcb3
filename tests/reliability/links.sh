#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Links where the table or the changes file is expected.  A link to nothing
# (a share not mounted) or a loop stops the run with error 30, naming the
# link and its target, before the table is touched; the link stays and
# nothing is made beside it.  A link to a file is written through, the link
# kept, for the table and for --changes alike.
#   links.sh KESTRUNE_BINARY
source "$(dirname "$0")/lib.sh"
work=$scratch/work

fresh() {
  rm -rf "$work" "$scratch/share" && mkdir -p "$work/debug" "$scratch/share"
  configuration "$work/2024_Kestrune.cfg" prov.txt table.txt G001 G002
  printf 'G001 G002\r\n2024-01-02 00:00 1.5 2.5\r\n' >"$work/prov.txt"
}
# run_with OPTION...: kestrune OPTIONs 2024 in the working directory.
run_with() {
  (cd "$work" && exec "${at_run_date[@]}" "$binary" "$@" 2024) >"$scratch/out" 2>"$scratch/err"
  status=$?
}
listing() { (cd "$work" && find . | sort); }

# refused NAME LINK_TARGET REASON OPTION...: NAME is a link to LINK_TARGET,
# which cannot be followed.
refused() {
  local name=$1 to=$2 reason=$3
  shift 3
  fresh
  [[ $name == table.txt ]] || placeholder_table "$work/table.txt" 2
  [[ -e $work/table.txt ]] && cp "$work/table.txt" "$scratch/table.before"
  ln -s "$to" "$work/$name"
  [[ $to == loop_b ]] && ln -s "$name" "$work/loop_b"
  listing >"$scratch/before"
  run_with "$@"
  ((status == 30)) || fail "$name -> $to: exit status $status, not 30"
  local expected="kestrune: error 30: open failure (symbolic link to $to, which cannot be followed: $reason), file $name"
  [[ $(head -n 1 "$scratch/err") == "$expected" ]] || fail "$name -> $to: error stream '$(cat "$scratch/err")'"
  [[ -L $work/$name && $(readlink "$work/$name") == "$to" ]] || fail "$name -> $to: the link is gone"
  # Only the run report's start line and the missing-data file, which come
  # before the table, may be new.
  diff <(grep -v -e '^./runReport.txt$' -e '^./debug/missing QV data$' "$scratch/before") \
    <(listing | grep -v -e '^./runReport.txt$' -e '^./debug/missing QV data$') >/dev/null ||
    fail "$name -> $to: files made: $(diff "$scratch/before" <(listing) | grep '^>' | head -n 3)"
  if [[ -e $scratch/table.before ]]; then
    cmp -s "$work/table.txt" "$scratch/table.before" || fail "$name -> $to: the table was touched"
    rm -f "$scratch/table.before"
  fi
}
refused table.txt ../share/mnt/table.txt "No such file or directory"
refused table.txt loop_b "Too many levels of symbolic links"
refused changes.csv ../share/mnt/changes.csv "No such file or directory" --changes changes.csv
refused changes.csv loop_b "Too many levels of symbolic links" --changes changes.csv
# A dry run stops the same way.
refused table.txt ../share/mnt/table.txt "No such file or directory" --dry-run

# Links to files: written through, the links kept.
fresh
placeholder_table "$scratch/share/table.txt" 2
printf 'old changes\r\n' >"$scratch/share/changes.csv"
ln -s ../share/table.txt "$work/table.txt"
ln -s ../share/changes.csv "$work/changes.csv"
run_with --changes changes.csv
((status == 0)) || fail "links to files: exit status $status: $(cat "$scratch/err")"
[[ -L $work/table.txt && -L $work/changes.csv ]] || fail "links to files: a link was replaced"
grep -q $'^2024-01-02 00:00       1.500       2.500\r$' "$scratch/share/table.txt" ||
  fail "links to files: the table behind the link was not merged"
[[ $(head -n 1 "$scratch/share/changes.csv") == $'time,location,old,new\r' ]] ||
  fail "links to files: the changes did not reach the file behind the link"
no_leftovers "$work"
no_leftovers "$scratch/share"
finish

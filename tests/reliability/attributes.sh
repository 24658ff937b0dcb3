#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The rewritten table keeps the old one's extended attributes (KIND xattr)
# or access control list (KIND acl): a user whom the ACL let read the table
# still may after a run.  Skipped, with the reason, where the file system
# or the tools do not have them.
#   attributes.sh KESTRUNE_BINARY KIND
source "$(dirname "$0")/lib.sh"
kind=${2:?usage: attributes.sh KESTRUNE_BINARY xattr|acl}
work=$scratch/work
mkdir -p "$work/debug"
configuration "$work/2024_Kestrune.cfg" provider.txt table.txt G001
printf 'G001\r\n2024-01-01 01:00 1.5\r\n' >"$work/provider.txt"
placeholder_table "$work/table.txt" 1
chmod 0600 "$work/table.txt"

case $kind in
  xattr)
    command -v setfattr >/dev/null || skip "setfattr is not installed (Debian package attr)"
    setfattr -n user.kestrune.origin -v "gauging network" "$work/table.txt" 2>"$scratch/err" ||
      skip "no user extended attributes here: $(cat "$scratch/err")"
    show() { getfattr --absolute-names -d -m 'user\.' "$work/table.txt" | grep -v '^#'; } ;;
  acl)
    command -v setfacl >/dev/null || skip "setfacl is not installed (Debian package acl)"
    setfacl -m u:65534:r,g:65534:rw "$work/table.txt" 2>"$scratch/err" ||
      skip "no access control lists here: $(cat "$scratch/err")"
    show() { getfacl --absolute-names -p "$work/table.txt" | grep -v '^#'; } ;;
  *) echo "unknown kind $kind"; exit 2 ;;
esac
before=$(show)
[[ -n $before ]] || fail "$kind: nothing set to keep"
run_in "$work" 2024 >"$scratch/out" 2>"$scratch/err" || fail "$kind: exit status $?: $(cat "$scratch/err")"
grep -q '^2024-01-01 01:00       1.500' "$work/table.txt" || fail "$kind: the table was not rewritten"
after=$(show)
[[ $after == "$before" ]] || fail "$kind: before the run
$before
after it
$after"
# The user the list names can read the table, as before the run.
if [[ $kind == acl && $(id -u) == 0 ]] && command -v setpriv >/dev/null; then
  chmod 755 "$scratch"
  setpriv --reuid=65534 --regid=65534 --clear-groups head -c 0 "$work/table.txt" 2>/dev/null ||
    fail "acl: user 65534 can no longer read the table"
fi
echo "$kind kept: $(echo "$after" | tr '\n' ' ')"
finish

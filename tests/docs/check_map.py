#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""ARCHITECTURE.md held to the tree it maps.

Every file it names must exist, and every source file of the five program
folders (tests aside) must be named in it, so the map cannot drift from the
code.  A name in a folder's own section ("## textrecords/") is relative to
that folder; a name with a slash is relative to the project's root.
`name.{h,cpp}` stands for both files, `*` for any characters, a name without an
ending (`tablefile/table_hours`) for its header and source, and a part in
capitals (`fuzz/corpus/TARGET/`) for any name, so those are not looked up.

Usage: check_map.py ROOT    (exit 1 and one line per fault when the map is off)
"""
import glob
import os
import re
import sys

FOLDERS = ("common", "textrecords", "tablefile", "Utilities", "Summary")
ROOTS = FOLDERS + ("tests", "bench", "fuzz", "examples", "man", "packaging",
                   "scripts", "cmake", ".ci")
SOURCE = re.compile(r"\.(h|cpp)$")
BARE_FILE = re.compile(r"^[A-Za-z0-9_]+(\.\{[a-z,]+\}|\.(h|cpp|sh|py|cmake|in))$")


def expand(name):
    m = re.search(r"\{([^}]*)\}", name)
    if not m:
        return [name]
    return [name[:m.start()] + alt + name[m.end():] for alt in m.group(1).split(",")]


def placeholder(path):
    return any(part.isupper() and len(part) > 1 for part in path.split("/"))


def check(root):
    with open(os.path.join(root, "ARCHITECTURE.md"), encoding="utf-8") as f:
        text = f.read()
    faults = []
    named = set()
    section = None
    for line in text.splitlines():
        heading = re.match(r"^##+ (\S+)/\s*$", line)
        if line.startswith("#"):
            section = heading.group(1) if heading and heading.group(1) in FOLDERS else None
        for token in re.findall(r"`([^`\n]+)`", line):
            word = token.split()[0] if token.split() else ""
            if "/" in word and word.split("/")[0] in ROOTS:
                path = word
            elif section and BARE_FILE.match(word):
                path = section + "/" + word
            else:
                continue
            for one in expand(path):
                if placeholder(one):
                    continue
                hits = glob.glob(os.path.join(root, one))
                if not hits and not os.path.splitext(one)[1] and not one.endswith("/"):
                    # a module named without its ending: its header and source
                    hits = glob.glob(os.path.join(root, one + ".h")) + glob.glob(os.path.join(root, one + ".cpp"))
                if not hits:
                    faults.append(f"ARCHITECTURE.md names {one}, which does not exist")
                for hit in hits:
                    named.add(os.path.relpath(hit, root))
    for folder in FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames[:] = [d for d in dirnames if d != "tests"]
            for name in filenames:
                rel = os.path.relpath(os.path.join(dirpath, name), root)
                if SOURCE.search(name) and rel not in named:
                    faults.append(f"{rel} is not named in ARCHITECTURE.md")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    faults = check(sys.argv[1])
    for fault in sorted(set(faults)):
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Sourced by the shell suites that run Python lines with pandas.  Sets
# python to the python3 on the path, or the system's, whichever has pandas
# (empty when neither has it).
python=
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import pandas' 2>/dev/null; then
    python=$candidate
    break
  fi
done

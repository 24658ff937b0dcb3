#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_layers.sh on small trees: a clean one passes; each breach is found
# and named.
set -uo pipefail
check=$(realpath "${1:?usage: self_test.sh CHECK_LAYERS}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

clean_tree() {
  rm -rf "$work/tree" && mkdir -p "$work/tree"/{common,textrecords/tests,tablefile/tests,Utilities/tests,Summary/tests}
  cd "$work/tree" || exit 2
  printf '#include "common/a.h"\n' > common/a.cpp
  printf '#include "common/a.h"\n#include <unistd.h>\n' > textrecords/os_file_posix.cpp
  printf '#include <sys/stat.h>\n#include "textrecords/b.h"\n' > textrecords/tests/b_test.cpp
  printf '#include "tablefile/f.h"\n#include "textrecords/b.h"\n' > tablefile/f.cpp
  printf '#include "tablefile/f.h"\n' > tablefile/tests/f_test.cpp
  printf '#include "textrecords/b.h"\n#include "common/a.h"\n#include "tablefile/f.h"\n' > Utilities/c.cpp
  printf '#include "Utilities/configuration.h"\n#include "Utilities/run_io.h"\n#include "tablefile/f.h"\n#include "common/a.h"\n' > Summary/s.cpp
  printf '#include "Summary/s.h"\n#include "Utilities/tests/fixture.h"\n' > Summary/tests/s_test.cpp
  printf 'add_library(x a.cpp)\n' > common/CMakeLists.txt
  printf 'add_library(y\n  os_file_posix.cpp\n)\nadd_executable(t tests/b_test.cpp)\n' > textrecords/CMakeLists.txt
  printf 'add_library(z c.cpp)\n' > Utilities/CMakeLists.txt
  printf 'add_library(f f.cpp)\nadd_executable(ft tests/f_test.cpp)\n' > tablefile/CMakeLists.txt
  printf 'add_library(s\n  s.cpp\n)\nadd_executable(st\n  tests/s_test.cpp\n)\n' > Summary/CMakeLists.txt
}

# expect NAME EXPECTED_STATUS EXPECTED_TEXT
expect() {
  local output status
  output=$(bash "$check" "$work/tree" 2>&1)
  status=$?
  if [[ $status -ne $2 || $output != *"$3"* ]]; then
    echo "FAIL $1: status $status, output:"; echo "$output"
    failures=$((failures + 1))
  fi
}

clean_tree; expect clean 0 "every rule holds"
clean_tree; printf '#include "textrecords/b.h"\n' >> common/a.cpp
expect common_includes_textrecords 1 'common/a.cpp includes #include "textrecords/b.h"'
clean_tree; printf '#include "Utilities/c.h"\n' > textrecords/d.h
expect textrecords_includes_utilities 1 'textrecords/d.h includes #include "Utilities/c.h"'
clean_tree; printf '#include <fcntl.h>\n' >> Utilities/c.cpp
expect system_header_in_utilities 1 'Utilities/c.cpp includes #include <fcntl.h>'
clean_tree; printf '#  include <windows.h>\n' > textrecords/e.h
expect system_header_in_textrecords 1 'textrecords/e.h includes #  include <windows.h>'
clean_tree; printf '\n' > Utilities/unlisted.cpp
expect unlisted_source 1 'Utilities/unlisted.cpp is not named in Utilities/CMakeLists.txt'
clean_tree; printf '\n' > textrecords/tests/new_test.cpp
expect unlisted_test 1 'textrecords/tests/new_test.cpp is not named in textrecords/CMakeLists.txt'
clean_tree; printf '\n' > common/a_extra.cpp
expect name_that_extends_a_listed_one 1 'common/a_extra.cpp is not named'

# The table file's module and the two programs: each include that goes the
# wrong way is a breach; the summary may use the run, not the reverse.
while IFS='|' read -r name file text; do
  clean_tree; printf '%s\n' "$text" >> "$file"
  expect "$name" 1 "$file includes $text"
done <<'CASES'
tablefile_includes_utilities|tablefile/f.cpp|#include "Utilities/c.h"
tablefile_includes_summary|tablefile/f.h|#include "Summary/s.h"
tablefile_test_includes_utilities|tablefile/tests/f_test.cpp|#include "Utilities/tests/fixture.h"
utilities_includes_summary|Utilities/c.cpp|#include "Summary/s.h"
utilities_test_includes_summary|Utilities/tests/fixture.h|#include "Summary/tests/helper.h"
textrecords_includes_tablefile|textrecords/b.h|#include "tablefile/f.h"
common_includes_summary|common/a.cpp|#include "Summary/s.h"
summary_includes_more_of_the_run|Summary/s.cpp|#include "Utilities/run_state.h"
summary_header_includes_more_of_the_run|Summary/s.h|#include "Utilities/hourly_table.h"
CASES
clean_tree; printf '#include <unistd.h>\n' >> Summary/s.cpp
expect system_header_in_summary 1 'Summary/s.cpp includes #include <unistd.h>'
clean_tree; printf '\n' > tablefile/tests/new_test.cpp
expect unlisted_tablefile_test 1 'tablefile/tests/new_test.cpp is not named in tablefile/CMakeLists.txt'
clean_tree; printf '\n' > Summary/unlisted.cpp
expect unlisted_summary_source 1 'Summary/unlisted.cpp is not named in Summary/CMakeLists.txt'

exit $((failures > 0))

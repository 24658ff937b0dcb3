#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The layers' rules, checked on the source tree given (the project's root):
#   common/       includes nothing of textrecords/, tablefile/, Utilities/ or Summary/
#   textrecords/  includes nothing of tablefile/, Utilities/ or Summary/
#   tablefile/    includes nothing of Utilities/ or Summary/
#   Utilities/    includes nothing of Summary/ (the summary may use the run,
#                 never the other way)
#   Summary/      includes of Utilities/ only the configuration reader, RunIo,
#                 program_info and the command-line reader, outside the tests
#   the system's own headers (unistd.h, fcntl.h, sys/..., windows.h, ...) only
#   in textrecords/os_file_*.cpp, outside the tests
#   every source file of the five folders is named in its CMakeLists.txt
# Prints each breach and exits 1 when there is one.
set -uo pipefail
root=${1:?usage: check_layers.sh PROJECT_ROOT}
cd "$root" || exit 2
breaches=0
breach() { echo "layering: $*"; breaches=$((breaches + 1)); }

layers=(common textrecords tablefile Utilities Summary)

sources() {  # the sources of a layer, tests included
  [[ -d $1 ]] || return 0
  find "$1" -type f \( -name '*.cpp' -o -name '*.h' \) | sort
}

# forbid LAYER 'FOLDER|FOLDER...' WHY
forbid() {
  while IFS= read -r f; do
    while IFS= read -r line; do breach "$f includes $line ($3)"; done \
      < <(grep -oE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($2)/[^\"]*\"" "$f")
  done < <(sources "$1")
}

forbid common 'textrecords|tablefile|Utilities|Summary' 'common/ stands alone'
forbid textrecords 'tablefile|Utilities|Summary' 'textrecords/ comes below tablefile/, Utilities/ and Summary/'
forbid tablefile 'Utilities|Summary' 'tablefile/ comes below Utilities/ and Summary/'
forbid Utilities 'Summary' 'the run includes nothing of the summary'

# The summary's door into the run.
summary_may_use='Utilities/(configuration|run_io|program_info|command_line)\.h'
while IFS= read -r f; do
  [[ $f == */tests/* ]] && continue
  while IFS= read -r line; do
    [[ $line =~ \"($summary_may_use)\" ]] ||
      breach "$f includes $line (the summary takes of Utilities/ only configuration.h, run_io.h, program_info.h and command_line.h)"
  done < <(grep -oE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"Utilities/[^\"]*\"" "$f")
done < <(sources Summary)

system_headers='<(unistd|fcntl|signal|dirent|pwd|grp|windows|io|direct)\.h>|<sys/[^>]*>|<winsock2?\.h>'
while IFS= read -r f; do
  case "$f" in
    */tests/*) continue ;;
    textrecords/os_file_*.cpp) continue ;;
  esac
  while IFS= read -r line; do breach "$f includes $line (only textrecords/os_file_*.cpp calls the system)"; done \
    < <(grep -oE "^[[:space:]]*#[[:space:]]*include[[:space:]]*($system_headers)" "$f")
done < <(for layer in "${layers[@]}"; do sources "$layer"; done)

for layer in "${layers[@]}"; do
  [[ -d $layer ]] || continue
  while IFS= read -r f; do
    name=${f#"$layer"/}
    grep -qE "(^|[[:space:]/])${name//./\\.}([[:space:]]|\)|$)" "$layer/CMakeLists.txt" 2>/dev/null ||
      breach "$f is not named in $layer/CMakeLists.txt"
  done < <(find "$layer" -type f -name '*.cpp' | sort)
done

if ((breaches)); then
  echo "layering: $breaches breach(es)"
  exit 1
fi
echo "layering: every rule holds"

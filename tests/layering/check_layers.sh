#!/usr/bin/env bash
# The layers' rules, checked on the source tree given (the project's root):
#   common/       includes nothing of textrecords/ or Utilities/
#   textrecords/  includes nothing of Utilities/
#   the system's own headers (unistd.h, fcntl.h, sys/..., windows.h, ...) only
#   in textrecords/os_file_*.cpp, outside the tests
#   every source file of the three layers is named in its CMakeLists.txt
# Prints each breach and exits 1 when there is one.
set -uo pipefail
root=${1:?usage: check_layers.sh PROJECT_ROOT}
cd "$root" || exit 2
breaches=0
breach() { echo "layering: $*"; breaches=$((breaches + 1)); }

sources() {  # the sources of a layer, tests included
  find "$1" -type f \( -name '*.cpp' -o -name '*.h' \) | sort
}

while IFS= read -r f; do
  while IFS= read -r line; do breach "$f includes $line (common/ stands alone)"; done \
    < <(grep -oE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(textrecords|Utilities)/[^"]*"' "$f")
done < <(sources common)

while IFS= read -r f; do
  while IFS= read -r line; do breach "$f includes $line (textrecords/ comes below Utilities/)"; done \
    < <(grep -oE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"Utilities/[^"]*"' "$f")
done < <(sources textrecords)

system_headers='<(unistd|fcntl|signal|dirent|pwd|grp|windows|io|direct)\.h>|<sys/[^>]*>|<winsock2?\.h>'
while IFS= read -r f; do
  case "$f" in
    */tests/*) continue ;;
    textrecords/os_file_*.cpp) continue ;;
  esac
  while IFS= read -r line; do breach "$f includes $line (only textrecords/os_file_*.cpp calls the system)"; done \
    < <(grep -oE "^[[:space:]]*#[[:space:]]*include[[:space:]]*($system_headers)" "$f")
done < <(sources common; sources textrecords; sources Utilities)

for layer in common textrecords Utilities; do
  while IFS= read -r f; do
    name=${f#"$layer"/}
    grep -qE "(^|[[:space:]/])${name//./\\.}([[:space:]]|\)|$)" "$layer/CMakeLists.txt" ||
      breach "$f is not named in $layer/CMakeLists.txt"
  done < <(find "$layer" -type f -name '*.cpp' | sort)
done

if ((breaches)); then
  echo "layering: $breaches breach(es)"
  exit 1
fi
echo "layering: every rule holds"

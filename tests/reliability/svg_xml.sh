#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The hydrograph is XML whatever the encoding of the text it is given:
# --units typed in a Latin-1 terminal (m\xb3/s) and a location name in
# Latin-1 are read by an XML parser (python3's expat) as m³/s and Ä001;
# UTF-8 stays as it is.
#   svg_xml.sh KESTRUNE_BINARY KESTRUNE_SUMMARY_BINARY
source "$(dirname "$0")/lib.sh"
summary=$(realpath "${2:?usage: $0 KESTRUNE_BINARY KESTRUNE_SUMMARY_BINARY}")
command -v python3 >/dev/null || { echo "python3 not found" >&2; exit 1; }
work=$scratch/work
mkdir -p "$work/debug"
latin1_name=$'\xc4'001
configuration "$work/2024_Kestrune.cfg" prov.txt table.txt "$latin1_name" G002
printf '%s G002\r\n2024-01-02 00:00 1.5 2.5\r\n' "$latin1_name" >"$work/prov.txt"
run_in "$work" 2024 >/dev/null 2>"$scratch/err" || fail "the run failed: $(cat "$scratch/err")"

# svg_case UNITS WANT: the flow axes read "flow (WANT)" once parsed.
svg_case() {
  local units=$1 want=$2
  (cd "$work" && exec "${at_run_date[@]}" "$summary" --svg flows.svg --units "$units" 2024) >/dev/null 2>"$scratch/err"
  local status=$?
  ((status == 0)) || fail "--units $(printf %q "$units"): exit status $status: $(cat "$scratch/err")"
  local parsed
  parsed=$(python3 - "$work/flows.svg" <<'PY' 2>&1
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ns = "{http://www.w3.org/2000/svg}"
axes = {t.text for t in root.iter(ns + "text") if t.get("class") == "axis"}
names = sorted({g.get("data-location") for g in root.iter() if g.get("data-location")})
print("|".join(sorted(axes)) + " " + ",".join(names))
PY
  ) || { fail "--units $(printf %q "$units"): not XML: $parsed"; return; }
  [[ $parsed == "flow ($want) G002,Ä001" ]] || fail "--units $(printf %q "$units"): parsed as '$parsed'"
}
svg_case $'m\xb3/s' "m³/s"
svg_case "m³/s" "m³/s"
svg_case $'\xff\xfe <&>' "ÿþ <&>"
finish

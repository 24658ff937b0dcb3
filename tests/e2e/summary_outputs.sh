#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# kestrune-summary's outputs where run_case.sh cannot look: a standard output
# that fails, the hydrograph read as XML for what its options change, and the
# table CSV read back by pandas.
#
#   summary_outputs.sh KESTRUNE_SUMMARY CHECK
#
# CHECK is full_output, svg_options or pandas.  Exit status 77: the check
# cannot run here (skipped).
set -uo pipefail
summary=$1
check=$2
here=$(cd "$(dirname "$0")" && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-summary.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
cp "$here/summary_cases/summary_exports/in/"* .
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A table with what a CSV must still hold as numbers: values too wide for the
# table's 12 characters, infinities, NaN, a missing value and a blank field.
wide_table() {
  printf '%16s%12s%12s%12s\r\n' ' date & time' MILL FORD WEIR
  printf '%16s%12s%12s%12s\r\n' '2024-01-01 01:00' 99999999.999 -9999999.999 1.000
  printf '%16s%12s%12s%12s\r\n' '2024-01-01 02:00' Infinity -Infinity NaN
  printf '%16s%12s%12s%12s\r\n' '2024-01-01 03:00' -999.000 -999.0004 ''
  printf '%16s%12s%12s%12s\r\n' '2024-01-01 04:00' 12.5 0.125 -3.000
}

case $check in
  full_output)
    [[ -w /dev/full ]] || { echo "SKIP: no writable /dev/full"; exit 77; }
    for args in "2024" "--csv 2024" "--gaps 2024" "--table-csv - 2024" "--help"; do
      # shellcheck disable=SC2086
      "$summary" $args >/dev/full 2>err
      status=$?
      ((status == 1)) || fail "'$args' > /dev/full: exit status $status, expected 1"
      expected="kestrune-summary: error writing standard output: No space left on device"
      [[ $(<err) == "$expected" ]] || fail "'$args' > /dev/full: stderr '$(<err)'"
    done
    ;;
  svg_options)
    command -v python3 >/dev/null 2>&1 || { echo "SKIP: python3 not installed"; exit 77; }
    "$summary" --svg plain.svg 2024 >/dev/null || fail "plain picture"
    "$summary" --svg units.svg --units 'm3/s' --log 2024 >/dev/null || fail "--units --log"
    "$summary" --svg period.svg --from 2024-01-01T06:00 --to 2024-01-01 --shared-scale 2024 >/dev/null ||
      fail "--from --to --shared-scale"
    python3 - <<'PY' || fail "the pictures' XML (above)"
import sys
import xml.etree.ElementTree as ET

NS = "{http://www.w3.org/2000/svg}"
bad = []


def check(what, ok):
    if not ok:
        bad.append(what)
        print("  not so:", what)


def panels(name):
    root = ET.parse(name).getroot()  # fails on anything that is not XML
    return root, root.findall(NS + "g")


def texts(element, cls):
    return [t.text for t in element.iter(NS + "text") if t.get("class") == cls]


def flow_xs(panel):
    xs = []
    for p in panel.iter(NS + "path"):
        numbers = p.get("d").replace("M", " ").replace("L", " ").split()
        xs += [float(v) for v in numbers[0::2]]
    xs += [float(c.get("cx")) for c in panel.iter(NS + "circle")]
    return xs


root, plain = panels("plain.svg")
check("three panels", len(plain) == 3)
check("axis label 'flow' without units", texts(plain[0], "axis") == ["flow"])
check("linear scales", all(g.get("data-scale") == "linear" for g in plain))
check("12 month ticks", sum(1 for l in plain[0].iter(NS + "line") if l.get("class") == "month-tick") == 12)
check("own scales: MILL 0-20, WEIR 0-6",
      [g.get("data-flow-axis") for g in plain] == ["0.000000 20.000000", "0.000000 1.000000", "0.000000 6.000000"])

root, units = panels("units.svg")
check("axis label names the units and the log scale", texts(units[0], "axis") == ["flow (m3/s), log scale"])
check("log scales", all(g.get("data-scale") == "log" for g in units))
check("MILL on powers of ten 10 to 100", texts(units[0], "tick") == ["10", "20", "50", "100"])
# WEIR holds zero on rows 7, 14, 21 and 28: they are left out, not drawn at the bottom.
weir = units[2]
check("WEIR's zeros left out of the log plot", len(flow_xs(weir)) == len(flow_xs(plain[2])) - 4)

root, period = panels("period.svg")
title = [t.text for t in root.iter(NS + "text") if t.get("class") == "title"][0]
check("title names the period: " + title,
      title.endswith("the hours ending 2024-01-01 07:00 to 2024-01-02 00:00"))
check("one shared scale",
      len({g.get("data-flow-axis") for g in period}) == 1 and period[0].get("data-flow-axis") == "0.000000 20.000000")
check("6-hour ticks for a period of a day", texts(period[0], "hour") == ["06:00", "12:00", "18:00"])
check("a day label", texts(period[0], "day") == ["Jan 1"])
# 18 hours across 1100 points: WEIR's first hour ends at 07:00, its last at 00:00.
xs = flow_xs(period[2])
check("WEIR runs from the first hour of the period to the right edge",
      len(xs) == 18 and abs(min(xs) - 80 - 1100 / 18) < 1 and abs(max(xs) - 1180) < 1)
check("MILL's gap rows in year rows", [r.get("data-rows") for r in period[0].iter(NS + "rect")
                                       if r.get("class") == "gap"] == ["7-9"])
sys.exit(1 if bad else 0)
PY
    ;;
  pandas)
    # shellcheck source=../pandas_python.sh
    source "$here/../pandas_python.sh"
    [ -n "$python" ] || { echo "SKIP: pandas not installed (Debian package python3-pandas)"; exit 77; }
    wide_table >flows.tbl
    "$summary" --table-csv flows.csv 2024 >/dev/null 2>err || fail "table CSV: $(<err)"
    "$python" - <<'PY' || fail "pandas round trip (above)"
import math
import sys
import pandas

t = pandas.read_csv("flows.csv", index_col="time_ending", parse_dates=True)
bad = []
for name in t.columns:
    if t[name].dtype.kind != "f":
        bad.append(f"{name} read as {t[name].dtype}")
expect = {
    "MILL": [100000000.0, math.inf, None, 12.5],
    "FORD": [-10000000.0, -math.inf, -999.0, 0.125],
    "WEIR": [1.0, None, None, -3.0],  # a blank field is a missing value
}
for name, values in expect.items():
    got = list(t[name])
    for row, (g, e) in enumerate(zip(got, values)):
        same = math.isnan(g) if e is None else g == e
        if not same:
            bad.append(f"{name} row {row + 1}: {g}, expected {e}")
if str(t.index[0]) != "2024-01-01 01:00:00" or len(t) != 4:
    bad.append(f"index {list(t.index)}")
for b in bad:
    print("  " + b)
sys.exit(1 if bad else 0)
PY
    ;;
  *)
    echo "unknown check $check"
    exit 2
    ;;
esac
((failures)) && exit 1
echo "PASS $check"

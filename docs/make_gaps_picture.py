#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Makes docs/gaps.png, the README's picture of gaps at a glance: a year's
table of two gauges, one missing an hour every day and three weeks in June,
the other five days in October, drawn by kestrune-summary --svg and turned
into a PNG by rsvg-convert (Debian package librsvg2-bin).

    docs/make_gaps_picture.py KESTRUNE_SUMMARY
"""
import datetime
import math
import os
import subprocess
import sys
import tempfile

summary = os.path.abspath(sys.argv[1])
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gaps.png")
year = 2025
start = datetime.datetime(year, 1, 1)
hours = 8760

with tempfile.TemporaryDirectory() as work:
    with open(os.path.join(work, "2025_Kestrune.cfg"), "w", newline="") as cfg:
        cfg.write("Gaps at a glance\r\nInput file  provider_hourly.txt\r\nTable file  hourly_table.txt\r\n"
                  "Locations: 2\r\nNames:\r\nMILL\r\nFORD\r\n")
    with open(os.path.join(work, "hourly_table.txt"), "w", newline="") as table:
        table.write("%16s%12s%12s\r\n" % (" date & time", "MILL", "FORD"))
        for k in range(1, hours + 1):
            t = start + datetime.timedelta(hours=k)
            season = 1.0 + 0.6 * math.cos(2 * math.pi * (k / hours - 0.1))
            storm = 6.0 * math.exp(-((k - 7400) / 40.0) ** 2) + 4.0 * math.exp(-((k - 2300) / 60.0) ** 2)
            mill = 10.0 * season + 8.0 * storm + 0.5 * math.sin(k / 7.0)
            ford = 4.0 * season + 3.0 * storm + 0.3 * math.sin(k / 5.0)
            if k % 24 == 11 or 3900 <= k < 3900 + 21 * 24:
                mill = -999.0
            if 6700 <= k < 6700 + 5 * 24:
                ford = -999.0
            table.write("%16s%12.3f%12.3f\r\n" % (t.strftime("%Y-%m-%d %H:00"), mill, ford))
    subprocess.run([summary, "--svg", "gaps.svg", "--units", "m3/s", str(year)], cwd=work, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["rsvg-convert", "--width", "900", "-o", out, os.path.join(work, "gaps.svg")], check=True)
print(out)

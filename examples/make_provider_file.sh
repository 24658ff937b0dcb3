#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Writes a provider hourly file for the last three days up to the current
# hour, so that the example merges into the current year's table whatever the
# date.  Usage: make_provider_file.sh OUTPUT
set -euo pipefail
out=${1:?usage: make_provider_file.sh OUTPUT}
now=$(date +%s)
year_start=$(date -d "$(date +%Y)-01-01 01:00" +%s)
first=$(( now - 72 * 3600 ))
(( first < year_start )) && first=$year_start
{
  # The provider's columns, in the order of the values on each record.  BRDG
  # is not a configured location, so its values are not taken.
  printf 'MILL WEIR BRDG FORD\r\n'
  for (( t = first - first % 3600; t <= now; t += 3600 )); do
    date -d "@$t" '+%Y-%m-%d %H:00 %-H' 
  done | awk '{
    h = $3
    mill = 12.5 + 3.25 * sin(h / 24 * 6.2832)
    weir = 4.125 + 0.5 * (h % 6)
    brdg = 30 + h
    ford = (h == 3) ? -999 : 7.75 + h / 8        # the provider marks a missing hour with -999
    printf "%s %s %.3f %.3f %.1f %.3f\r\n", $1, $2, mill, weir, brdg, ford
  }'
} > "$out"

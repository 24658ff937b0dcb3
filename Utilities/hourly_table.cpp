// SPDX-License-Identifier: Apache-2.0
#include "Utilities/hourly_table.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Utilities/run_io.h"
#include "common/gregorian_calendar.h"

namespace kestrune {

HourlyTable::HourlyTable()
    : DATE_TIME(static_cast<std::size_t>(max_rows) + 2), in_file(static_cast<std::size_t>(max_rows) + 2, false) {}

void set_up_year(HourlyTable& t, std::int32_t year) noexcept {
  t.YEAR_HOURS = hours_in_year(year);
  t.NHOURS = t.YEAR_HOURS;
}

void set_up_table(RunIo& io, HourlyTable& t, std::int32_t year, std::int32_t nl, Filling flows) {
  t.JDAY1 = JULIAN(year, 1, 1);
  // "Gregrian" is kept as it stands on purpose: files and logs of years depend on it.
  say(io, {out("Gregrian day 1 = "), out(t.JDAY1)});
  t.NL = nl;
  const auto locations = static_cast<std::size_t>(nl);
  // This text is kept exactly as it stands on purpose: logs of years depend on it.
  create_or_stop("**Allocation failed for flow**", [&t, locations, flows] {
    t.FLOW.allocate(static_cast<std::size_t>(max_rows) * locations, flows);
    t.JENTRY.assign(locations, 0);
  });
}

void leave_rows_missing(HourlyTable& t, std::int32_t k) noexcept {
  if (k > max_rows) return;
  const auto nl = static_cast<std::size_t>(t.NL);
  std::fill(t.FLOW.data() + static_cast<std::size_t>(k - 1) * nl,
            t.FLOW.data() + static_cast<std::size_t>(max_rows) * nl, missing_value);
}

std::int32_t HOUR_INDEX(std::int32_t JDAY1, std::int32_t year, std::int32_t month, std::int32_t day,
                        std::int32_t hour) noexcept {
  // Formed in 64 bits: a date far from the run year (a provider year written
  // with an exponent) has a row number that does not fit, and gets the
  // nearest one that does, which no table reaches.
  const std::int64_t row = (std::int64_t{JULIAN(year, month, day)} - JDAY1) * 24 + hour;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(row, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

void fill_gaps(RunIo& io, HourlyTable& t) {
  if (t.NHOURS >= t.YEAR_HOURS) return;
  say(io, {out("missing hours in the file!")});
  say(io, {out("add blank lines")});
  // Kept exactly as it stands on purpose: logs of years depend on it.
  say(io, {out("run this program twice!!!!")});
  for (std::int32_t k = t.NHOURS + 1; k <= t.YEAR_HOURS; ++k) {
    t.label(k).assign(placeholder_label);
    auto row = t.row(k);
    std::fill(row.begin(), row.end(), missing_value);
  }
  t.NHOURS = t.YEAR_HOURS;
}

}  // namespace kestrune

#include "Utilities/hourly_table.h"

#include <algorithm>
#include <limits>
#include <new>

#include "Utilities/layouts.h"
#include "Utilities/run_io.h"
#include "common/gregorian_calendar.h"
#include "textrecords/formatted_io.h"

namespace kestrune {

HourlyTable::HourlyTable() : DATE_TIME(static_cast<std::size_t>(max_rows) + 2) {
  // Labels hold character code 0 until a row is first named; slot 0 is unused
  // and slot 8785 has no row of FLOW.
  for (auto& label : DATE_TIME) label.fill('\0');
}

std::int32_t hours_in_year(std::int32_t year) noexcept {
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return leap ? 8784 : 8760;
}

void set_up_year(RunState& run) {
  run.table.YEAR_HOURS = hours_in_year(run.YEAR);
  run.table.NHOURS = run.table.YEAR_HOURS;
}

void set_up_table(RunState& run) {
  HourlyTable& t = run.table;
  t.JDAY1 = JULIAN(run.YEAR, 1, 1);
  say(run, {out(std::string_view("Gregrian day 1 = ")), out(t.JDAY1)});
  const auto nl = static_cast<std::size_t>(run.config.NL);
  try {
    t.FLOW.assign(static_cast<std::size_t>(max_rows) * nl, missing_value);
    t.JENTRY.assign(nl, 0.0F);
  } catch (const std::bad_alloc&) {
    stop("**Allocation failed for flow**");
  } catch (const std::length_error&) {
    stop("**Allocation failed for flow**");
  }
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

void set_timestamp_label(RunState& run, std::int32_t k, std::int32_t year, std::int32_t month, std::int32_t day,
                         std::int32_t hour) {
  auto& label = run.table.DATE_TIME[static_cast<std::size_t>(k)];
  TextValueSink sink(label.data(), label.size());
  const OutItem items[] = {out(year), out(month), out(day), out(hour)};
  (void)formatted_write(sink, layouts::timestamp(), items);
}

void fill_gaps(RunState& run) {
  HourlyTable& t = run.table;
  if (t.NHOURS >= t.YEAR_HOURS) return;
  say(run, {out(std::string_view("missing hours in the file!"))});
  say(run, {out(std::string_view("add blank lines"))});
  say(run, {out(std::string_view("run this program twice!!!!"))});
  for (std::int32_t k = t.NHOURS + 1; k <= t.YEAR_HOURS; ++k) {
    t.DATE_TIME[static_cast<std::size_t>(k)].assign(placeholder_label);
    auto row = t.row(k, run.config.NL);
    std::fill(row.begin(), row.end(), missing_value);
  }
  t.NHOURS = t.YEAR_HOURS;
}

}  // namespace kestrune

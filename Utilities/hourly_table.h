// The hourly table in memory: the hours of the run year, the row of a date
// and hour, the row labels and the gap fill.
#pragma once

#include <cstdint>
#include <string_view>

#include "Utilities/run_state.h"

namespace kestrune {

// The label of rows that no data has named yet.
inline constexpr std::string_view placeholder_label = "yyyy-mm-dd hh:00   ";

// Hours in a year by the full Gregorian rule (2100 has 8760).
std::int32_t hours_in_year(std::int32_t year) noexcept;

// YEAR_HOURS and NHOURS from run.YEAR.
void set_up_year(RunState& run);

// JDAY1 and its console line; FLOW (all missing) and JENTRY.
void set_up_table(RunState& run);

// The row of a date and hour: row 1 is 01:00 on 1 January of the run year.
std::int32_t HOUR_INDEX(std::int32_t JDAY1, std::int32_t year, std::int32_t month, std::int32_t day,
                        std::int32_t hour) noexcept;

// Sets DATE_TIME(k) to YYYY-MM-DD HH:00:00.
void set_timestamp_label(RunState& run, std::int32_t k, std::int32_t year, std::int32_t month, std::int32_t day,
                         std::int32_t hour);

// Fills a table shorter than the year with placeholder rows.
void fill_gaps(RunState& run);

}  // namespace kestrune

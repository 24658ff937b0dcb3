// SPDX-License-Identifier: Apache-2.0
// The hourly table in memory: the hours of the run year, the row of a date
// and hour and the gap fill.  A row's label is written by timestamp_label
// (tablefile/table_label.h).
#pragma once

#include <cstdint>

#include "Utilities/run_io.h"
#include "Utilities/run_state.h"
#include "tablefile/table_format.h"  // placeholder_label, max_rows
#include "tablefile/table_hours.h"   // hours_in_year

namespace kestrune {

// YEAR_HOURS and NHOURS for the run year.
void set_up_year(HourlyTable& t, std::int32_t year) noexcept;

// JDAY1 of the run year and its console line; NL, FLOW (unset until the
// table is loaded or created, to be filled as `flows` says) and JENTRY (no
// columns) for NL locations.
void set_up_table(RunIo& io, HourlyTable& t, std::int32_t year, std::int32_t nl, Filling flows);

// The missing marker in every flow of rows k to max_rows: the rows a load
// did not read, or all of them for a new table.
void leave_rows_missing(HourlyTable& t, std::int32_t k) noexcept;

// The row of a date and hour: row 1 is 01:00 on 1 January of the run year.
std::int32_t HOUR_INDEX(std::int32_t JDAY1, std::int32_t year, std::int32_t month, std::int32_t day,
                        std::int32_t hour) noexcept;

// Fills a table shorter than the year with placeholder rows.
void fill_gaps(RunIo& io, HourlyTable& t);

}  // namespace kestrune

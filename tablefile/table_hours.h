// SPDX-License-Identifier: Apache-2.0
// The hour each row of a stored table holds, and the year the table is for.
//
// Row k holds hour k after midnight at the start of 1 January of the table's
// year, on the provider's clock (no daylight-saving shift): row 1 is 01:00 on
// 1 January, row 24 is 00:00 on 2 January, and the last row of the year is
// 00:00 on 1 January of the next year.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tablefile/stored_table.h"

namespace kestrune {

struct RowHour {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t hour = 0;
};

// Hours in a year by the full Gregorian rule (2100 has 8760): the rows of
// that year's table, max_rows in a leap year.
std::int32_t hours_in_year(std::int32_t year) noexcept;

// The hour of row k of a table for `year`.
RowHour hour_of_row(std::int32_t year, std::int32_t k) noexcept;

// 2024-01-01T01:00 (ISO 8601) and 2024-01-01 01:00 (the table's label form),
// appended to `text`.
void append_iso_hour(std::string& text, const RowHour& h);
void append_label_hour(std::string& text, const RowHour& h);

// Whether a row label names a real date and hour, YYYY-MM-DD HH:00 with a
// month 1-12, a day 1-31 and an hour 0-24 (placeholder and blank labels do
// not); when it does, the date and hour go to `h`.
bool label_hour(std::string_view label, RowHour& h) noexcept;

// An hour number for --from and --to: a date YYYY-MM-DD (00:00 of that day,
// or with `end_of_day` 00:00 of the next) or an hour YYYY-MM-DDTHH:00 (or
// with a blank for the T), HH 00 to 24, as hours since the start of the
// calendar's day 0.  False for anything else, or a day the month has not.
bool period_hour(std::string_view text, bool end_of_day, std::int32_t& hour) noexcept;

// The rows of a table for `year` with `rows` rows whose hours start at or
// after hour number `from` and end at or before `to` (nullptr: no bound);
// first > last when none does.
struct RowRange {
  std::int32_t first = 1;
  std::int32_t last = 0;
};
RowRange rows_in_period(std::int32_t year, std::int32_t rows, const std::int32_t* from,
                        const std::int32_t* to) noexcept;

// The hour number of the end of row k of a table for `year`.
std::int32_t row_end_hour(std::int32_t year, std::int32_t k) noexcept;

struct TableYear {
  std::int32_t year = 0;
  bool from_labels = false;               // false: no label names a date, the current year is taken
  std::vector<std::int32_t> label_years;  // every year the labels point at, ascending
};

// The year of a stored table.  Each label that names a date and hour points
// at the year whose 1 January that hour lies k hours after (row k), so the
// label 2025-01-01 00:00 on the last row of a 2024 table points at 2024.
// When labels point at several years (rows a run of a new year has not
// reached yet keep the labels of the year before) the latest is taken: it is
// the year of the last run that named rows.  With no such label the table is
// for `current_year`, as a run would take it.
TableYear table_year(const StoredTable& table, std::int32_t current_year);

}  // namespace kestrune

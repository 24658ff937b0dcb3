// SPDX-License-Identifier: Apache-2.0
// The stored table as CSV, for pandas and R: a header
// "time_ending,NAME1,NAME2,...", then one line per row with the end of the
// row's hour in ISO 8601 and its values.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

#include "tablefile/stored_table.h"

namespace kestrune {

// Writes the table as CSV.  The hour of row k is computed from k and `year`
// (2024-01-01T01:00 for row 1 of 2024: the hour from 00:00 to 01:00 ends
// then), never from the row's label.  Each value is written the way the
// table file writes it (three decimals), but never as asterisks: a value too
// wide for the table's 12 characters is written in full (100000000.000).
// Infinities are written inf and -inf, NaN as nan, the missing-value marker
// as an empty field.  Lines end in a line feed.
// Returns false when the stream fails.
// Row k of `table` is row first_row + k - 1 of the year (a period of a
// table); with units the location columns are named "NAME [UNITS]".
bool write_table_csv(std::ostream& out, const StoredTable& table, std::span<const std::string_view> names,
                     std::int32_t year, std::int32_t first_row = 1, std::string_view units = {});

}  // namespace kestrune

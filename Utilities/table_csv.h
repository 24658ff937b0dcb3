// The stored table as CSV, for pandas and R: a header "time,NAME1,NAME2,...",
// then one line per row with the row's hour in ISO 8601 and its values.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

#include "Utilities/stored_table.h"

namespace kestrune {

// Writes the table as CSV.  The hour of row k is computed from k and `year`
// (2024-01-01T01:00 for row 1 of 2024), never from the row's label; each
// value is written the way the table file writes it (three decimals), the
// missing-value marker as an empty field.  Lines end in a line feed.
// Returns false when the stream fails.
bool write_table_csv(std::ostream& out, const StoredTable& table, std::span<const std::string_view> names,
                     std::int32_t year);

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// The hourly table file's format, in one place.  Every reader and writer of
// the table (the run's load and rewrite, the summary, the quick road for
// plain rows, the table's checks) takes its widths, layouts and markers from
// here.
//
// The file is a header record, then one data row per hour of the year, row
// k holding hour k after midnight at the start of 1 January:
//
//        date & time        RIV1        RIV2     (A16,<NL>A12)
//   2024-01-01 01:00      12.500    -999.000     (A16,<NL>F12.3)
//
// NL is the number of configured locations, one column each.  A row's label
// is written from its date and hour by (I4.4,"-",I2.2,"-",I2.2," ",I2.2,":00:00"),
// 19 characters of which the row's A16 field takes the first 16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textrecords/fixed_text.h"

namespace kestrune {

class Layout;

// A row: its label (A16), then one F12.3 value per location.  The header's
// names take the values' width (A12).
inline constexpr std::size_t table_label_width = 16;
inline constexpr std::size_t table_value_width = 12;
inline constexpr int table_value_decimals = 3;

// A row label as the table holds it in memory: the label layout's 19
// characters, YYYY-MM-DD HH:00:00, of which the file keeps the first 16.
inline constexpr std::size_t table_label_length = 19;
using TableLabel = FixedText<table_label_length>;
static_assert(table_label_length >= table_label_width);

// The layouts of the header record, of a data row and of a row label, in the
// notation of Layout::parse; parsed once by layouts::table_header(),
// table_row() and table_label().
inline constexpr std::string_view table_header_notation = "(A16,<NL>A12)";
inline constexpr std::string_view table_row_notation = "(A16,<NL>F12.3)";
inline constexpr std::string_view table_label_notation = R"((I4.4,"-",I2.2,"-",I2.2," ",I2.2,":00:00"))";

// The date column's heading as the header record writes it, and the first
// 16 characters of every table file it gives (A16 puts it on the right).
inline constexpr std::string_view table_date_heading = " date & time";
inline constexpr std::string_view table_header_start = "     date & time";
static_assert(table_header_start.size() == table_label_width && table_header_start.ends_with(table_date_heading));

// The label of rows that no data has named yet.
inline constexpr std::string_view placeholder_label = "yyyy-mm-dd hh:00   ";
static_assert(placeholder_label.size() == table_label_length);

// The missing-value marker, -999.000 in the file.
inline constexpr float missing_value = -999.0F;

// The most rows a table holds, whatever the year: the hours of a leap year.
inline constexpr std::int32_t max_rows = 8784;

// The longest line a table of `locations` columns is read with: its label
// and fields, and room to spare for blanks after them.  A longer line is no
// line of such a table, and is never held in memory.
inline constexpr std::size_t table_line_room = std::size_t{64} << 10;
constexpr std::size_t longest_table_line(std::int32_t locations) noexcept {
  return table_label_width + table_value_width * static_cast<std::size_t>(locations > 0 ? locations : 0) +
         table_line_room;
}

}  // namespace kestrune

namespace kestrune::layouts {

const Layout& table_header();  // table_header_notation
const Layout& table_row();     // table_row_notation
const Layout& table_label();   // table_label_notation

}  // namespace kestrune::layouts

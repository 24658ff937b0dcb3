// SPDX-License-Identifier: Apache-2.0
// The table file's format: its layouts, widths, heading and markers name one
// format, a row written by the layout is read back by the row reading, and
// the quick roads of rows take the table's rows on their fast branch.
#include "tablefile/table_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tablefile/table_label.h"
#include "tablefile/table_row.h"
#include "textrecords/edit_output.h"
#include "textrecords/fixed_text.h"
#include "textrecords/formatted_io.h"
#include "textrecords/layout.h"
#include "textrecords/short_decimal.h"
#include "textrecords/tests/memory_records.h"

namespace kestrune::test {
namespace {

struct LayoutCase {
  const char* what;
  const Layout& layout;
  FieldKind value_kind;
  std::int32_t value_digits;
};

// Each layout is the label field, then one field per location (NL of them)
// of the value width.
TEST(TableFormat, LayoutsHaveTheFormatsWidths) {
  const LayoutCase cases[] = {{"header", layouts::table_header(), FieldKind::Text, -1},
                              {"row", layouts::table_row(), FieldKind::Real, table_value_decimals}};
  for (const LayoutCase& c : cases) {
    const auto elements = c.layout.elements();
    ASSERT_EQ(elements.size(), 2U) << c.what;
    EXPECT_EQ(elements[0].kind, FieldKind::Text) << c.what;
    EXPECT_EQ(elements[0].width, table_label_width) << c.what;
    EXPECT_EQ(elements[0].count_name, "") << c.what;
    EXPECT_EQ(elements[1].kind, c.value_kind) << c.what;
    EXPECT_EQ(elements[1].width, table_value_width) << c.what;
    EXPECT_EQ(elements[1].digits, c.value_digits) << c.what;
    EXPECT_EQ(elements[1].count_name, "NL") << c.what;
  }
}

// The header as a run writes it starts with the date heading every check
// looks for, and each name takes a value's width.
TEST(TableFormat, HeaderStartsWithTheDateHeading) {
  const std::array<FixedText<4>, 2> names{FixedText<4>("RIV1"), FixedText<4>("RIV2")};
  const OutItem items[] = {out(table_date_heading), out(std::span<const FixedText<4>>(names))};
  const RepeatCount nl[] = {{"NL", 2}};
  RecordCollector file;
  ASSERT_EQ(formatted_write(file, layouts::table_header(), items, nl), IoStatus::Ok);
  ASSERT_EQ(file.records.size(), 1U);
  EXPECT_EQ(file.records[0], std::string(table_header_start) + "        RIV1        RIV2");
}

// A placeholder row of missing values, written by the row layout, has the
// row's length and is read back as the same label and markers.
TEST(TableFormat, PlaceholderRowOfMissingValuesReadsBackAsWritten) {
  const TableLabel label(placeholder_label);
  const std::array<float, 3> missing{missing_value, missing_value, missing_value};
  const OutItem items[] = {out(label), out(std::span<const float>(missing))};
  const RepeatCount nl[] = {{"NL", 3}};
  RecordCollector file;
  ASSERT_EQ(formatted_write(file, layouts::table_row(), items, nl), IoStatus::Ok);
  ASSERT_EQ(file.records.size(), 1U);
  const std::string& row = file.records[0];
  EXPECT_EQ(row, "yyyy-mm-dd hh:00    -999.000    -999.000    -999.000");
  EXPECT_EQ(row.size(), table_label_width + 3 * table_value_width);

  TableLabel read_label;
  std::array<float, 3> values{1.0F, 2.0F, 3.0F};
  std::vector<std::size_t> unreadable;
  EXPECT_EQ(read_table_row(row, row.size(), read_label, values, unreadable).fault, RowShape::Fault::None);
  EXPECT_TRUE(unreadable.empty());
  EXPECT_EQ(read_label.view().substr(0, table_label_width), placeholder_label.substr(0, table_label_width));
  for (const float v : values) EXPECT_EQ(v, missing_value);
}

// The values of a table: the usual ones, the missing marker, and the largest
// and the lowest the field holds (the first floats past them take 13
// characters, asterisks in the field).
const std::array<float, 7> table_values{12.5F, missing_value, 0.0F, 0.001F, 1234.567F, 99999992.0F, -9999999.0F};

// A row of the table written by the quick road of runs of cells: every cell
// taken, each as the general rule writes it and each one the read's F12.3
// branch takes whole; the plain row read then takes the row in one pass.  A
// change of the table's widths that left the quick roads' fast branches
// fails here instead of going slow.
TEST(TableFormat, QuickRowRoadsTakeTheTablesRowsOnTheirFastBranch) {
  const TableLabel label = timestamp_label(2024, 3, 5, 7);
  std::string row(table_label_width + table_values.size() * table_value_width, '?');
  std::copy_n(label.data(), table_label_width, row.begin());
  ASSERT_EQ(write_real_fields_quick(row.data() + table_label_width, table_values.data(), table_values.size(),
                                    table_value_width, table_value_decimals),
            table_values.size());
  for (std::size_t i = 0; i < table_values.size(); ++i) {
    const char* const cell = row.data() + table_label_width + i * table_value_width;
    std::string general;
    write_real_field_general(general, table_values[i], table_value_width, table_value_decimals);
    EXPECT_EQ(std::string(cell, table_value_width), general) << i;
    float value = 0.0F;
    EXPECT_TRUE(f12_3_field(cell, value)) << general;
    EXPECT_EQ(value, table_values[i]) << general;
  }

  TableLabel read_label;
  std::array<float, table_values.size()> read{};
  ASSERT_TRUE(read_plain_row(row, table_label_width, read_label.data(), read_label.size(), table_value_width,
                             table_value_decimals, read))
      << row;
  EXPECT_EQ(read, table_values);
  EXPECT_EQ(read_label.view(), "2024-03-05 07:00   ");
}

// The quick road of one cell takes every value the table holds, and leaves
// the ones the field writes as asterisks (and those that are no number) to
// the general rule.
TEST(TableFormat, QuickFieldTakesEveryValueTheTableHolds) {
  char field[table_value_width];
  for (const float v : table_values) {
    EXPECT_TRUE(write_real_field_quick(field, v, table_value_width, table_value_decimals)) << v;
  }
  const float too_wide[] = {std::nextafter(99999992.0F, 1e9F), std::nextafter(-9999999.0F, -1e9F), INFINITY, NAN};
  for (const float v : too_wide) {
    EXPECT_FALSE(write_real_field_quick(field, v, table_value_width, table_value_decimals)) << v;
  }
}

}  // namespace
}  // namespace kestrune::test

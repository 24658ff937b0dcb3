// SPDX-License-Identifier: Apache-2.0
// The table file's format: its layouts, widths, heading and markers name one
// format, and a row written by the layout is read back by the row reading.
#include "tablefile/table_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tablefile/table_row.h"
#include "textrecords/fixed_text.h"
#include "textrecords/formatted_io.h"
#include "textrecords/layout.h"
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

}  // namespace
}  // namespace kestrune::test

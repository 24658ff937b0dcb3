// SPDX-License-Identifier: Apache-2.0
// The label of a row: the date and hour as the label layout writes them, and
// the direct road that puts the usual ones together.
#include "tablefile/table_label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "tablefile/table_format.h"
#include "textrecords/layout.h"

namespace kestrune::test {
namespace {

// The label layout writes the whole label, the file's A16 field its date and
// hour: YYYY-MM-DD HH:00.
TEST(TimestampLabel, TheLayoutFillsTheLabelAndTheFileKeepsItsDateAndHour) {
  std::size_t written = 0;
  for (const LayoutElement& e : layouts::table_label().elements()) {
    written += e.is_data() ? e.width : e.literal.size();
  }
  EXPECT_EQ(written, table_label_length);
  EXPECT_EQ(timestamp_label_by_layout(2024, 3, 5, 7).view().substr(0, table_label_width), "2024-03-05 07:00");
}

struct LabelCase {
  std::int32_t year, month, day, hour;
  const char* label;
};

// Each number zero-padded to its width; one that does not fit (five digits,
// or a sign that leaves no room) is asterisks.  A provider record's date is
// labelled as written, even when it counts on into the next month or day.
TEST(TimestampLabel, DateAndHourAsWritten) {
  const LabelCase cases[] = {
      {2024, 1, 1, 1, "2024-01-01 01:00:00"},   {2024, 12, 31, 24, "2024-12-31 24:00:00"},
      {2024, 2, 29, 0, "2024-02-29 00:00:00"},  {999, 3, 4, 5, "0999-03-04 05:00:00"},
      {2024, 2, 0, 1, "2024-02-00 01:00:00"},   {2024, 1, 1, 99, "2024-01-01 99:00:00"},
      {2024, 1, 1, 100, "2024-01-01 **:00:00"}, {12345, 1, 1, 1, "****-01-01 01:00:00"},
      {-1, 1, 1, 1, "****-01-01 01:00:00"},     {2024, -1, 1, 1, "2024-**-01 01:00:00"},
  };
  for (const LabelCase& c : cases) {
    EXPECT_EQ(timestamp_label(c.year, c.month, c.day, c.hour).view(), c.label)
        << c.year << ' ' << c.month << ' ' << c.day << ' ' << c.hour;
  }
}

// The direct road is the layout walk, character for character: each number
// swept across and past its width (signs, asterisks), and every mix of the
// values where the road changes.
TEST(TimestampLabel, TheUsualLabelsAreWhatTheLayoutWrites) {
  const auto agree = [](std::int32_t y, std::int32_t m, std::int32_t d, std::int32_t h) {
    return timestamp_label(y, m, d, h).view() == timestamp_label_by_layout(y, m, d, h).view();
  };
  int disagreements = 0;
  for (std::int32_t v = -1100; v <= 11000; ++v) disagreements += !agree(v, 6, 15, 12);
  for (std::int32_t v = -120; v <= 120; ++v) {
    disagreements += !agree(2024, v, 15, 12);
    disagreements += !agree(2024, 6, v, 12);
    disagreements += !agree(2024, 6, 15, v);
  }
  const std::int32_t edges[] = {
      std::numeric_limits<std::int32_t>::min(), -10, -1, 0, 1, 9, 10, 99, 100, 999, 1000, 9999, 10000,
      std::numeric_limits<std::int32_t>::max()};
  for (std::int32_t y : edges)
    for (std::int32_t m : edges)
      for (std::int32_t d : edges)
        for (std::int32_t h : edges) disagreements += !agree(y, m, d, h);
  EXPECT_EQ(disagreements, 0);
}

}  // namespace
}  // namespace kestrune::test

// The table as CSV: hours from the row number, values as the table writes
// them, the missing-value marker as an empty field.
#include "Utilities/table_csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Utilities/tests/stored_table_builder.h"

namespace kestrune::test {
namespace {

constexpr float M = -999.0F;

TEST(TableCsv, HeaderRowsAndMissingValues) {
  // The labels are wrong on purpose: the hour comes from the row number.
  const StoredTable table = table_of({{12.5F, M, 0.0F}, {M, M, M}, {12345.678F, 0.125F, -0.0001F}},
                                     {"2024-07-01 00:00", "yyyy-mm-dd hh:00", "                "});
  const std::vector<std::string_view> names = {"MILL", "FORD", "WEIR"};
  std::ostringstream out;
  ASSERT_TRUE(write_table_csv(out, table, names, 2024));
  EXPECT_EQ(out.str(),
            "time,MILL,FORD,WEIR\n"
            "2024-01-01T01:00,12.500,,0.000\n"
            "2024-01-01T02:00,,,\n"
            "2024-01-01T03:00,12345.678,0.125,0.000\n");
}

TEST(TableCsv, AFullLeapYearEndsAtMidnightOfTheNextYear) {
  std::vector<std::vector<float>> rows(8784, std::vector<float>{1.0F});
  std::ostringstream out;
  const std::vector<std::string_view> names = {"A"};
  ASSERT_TRUE(write_table_csv(out, table_of(rows), names, 2024));
  const std::string text = out.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8785);
  EXPECT_TRUE(text.ends_with("\n2024-12-31T23:00,1.000\n2025-01-01T00:00,1.000\n"));
  EXPECT_NE(text.find("\n2024-02-29T00:00,1.000\n"), std::string::npos);
}

TEST(TableCsv, ANameHoldingACommaIsQuoted) {
  std::ostringstream out;
  const std::vector<std::string_view> names = {"A,B"};
  ASSERT_TRUE(write_table_csv(out, table_of({{1.0F}}), names, 2024));
  EXPECT_EQ(out.str(), "time,\"A,B\"\n2024-01-01T01:00,1.000\n");
}

TEST(TableCsv, AFailingStreamIsReported) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  const std::vector<std::string_view> names = {"A"};
  EXPECT_FALSE(write_table_csv(out, table_of({{1.0F}}), names, 2024));
}

}  // namespace
}  // namespace kestrune::test

// SPDX-License-Identifier: Apache-2.0
// The table as CSV: hours from the row number, values as the table writes
// them but never as asterisks, the missing-value marker as an empty field.
#include "Summary/table_csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tablefile/tests/stored_table_builder.h"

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
            "time_ending,MILL,FORD,WEIR\n"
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

TEST(TableCsv, EveryValueIsANumberHoweverWide) {
  // The table file has 12 characters for a value and writes asterisks for
  // those that do not fit; the CSV writes them in full.
  struct Case {
    float value;
    const char* field;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {99999999.999F, "100000000.000"},  // reads as 100000000.0 in single precision
      {-9999999.999F, "-10000000.000"},
      {9999999.0F, "9999999.000"},  // the widest that fits the table's field
      {-9999999.0F, "-9999999.000"},
      {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.000"},
      {-std::numeric_limits<float>::max(), "-340282346638528859811704183484516925440.000"},
      {-999.0004F, "-999.000"},  // not the missing-value marker itself
      {inf, "inf"},
      {-inf, "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
      {-std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    const std::vector<std::string_view> names = {"A"};
    ASSERT_TRUE(write_table_csv(out, table_of({{c.value}, {M}}), names, 2024));
    EXPECT_EQ(out.str(), "time_ending,A\n2024-01-01T01:00," + std::string(c.field) + "\n2024-01-01T02:00,\n")
        << c.field;
  }
}

TEST(TableCsv, ANameHoldingACommaIsQuoted) {
  std::ostringstream out;
  const std::vector<std::string_view> names = {"A,B"};
  ASSERT_TRUE(write_table_csv(out, table_of({{1.0F}}), names, 2024));
  EXPECT_EQ(out.str(), "time_ending,\"A,B\"\n2024-01-01T01:00,1.000\n");
}

TEST(TableCsv, AFailingStreamIsReported) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  const std::vector<std::string_view> names = {"A"};
  EXPECT_FALSE(write_table_csv(out, table_of({{1.0F}}), names, 2024));
}

}  // namespace
}  // namespace kestrune::test

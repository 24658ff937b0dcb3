// SPDX-License-Identifier: Apache-2.0
// Matching configured locations to provider columns by exact name, and the
// rule that only values greater than zero replace a table value: the rule
// alone, then through a whole run.
#include "Utilities/location_matching.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "Utilities/tests/run_fixture.h"

namespace kestrune::test {
namespace {

struct MergeCase {
  const char* what;
  float provider;       // the value in the location's column
  std::int32_t column;  // JENTRY of the location
  float merged;         // the flow after the merge; the flow before is 7
};

// Only a value greater than zero that the table file can hold, from a
// column the location matched, replaces the flow.
TEST(MergeRow, OnlyValuesGreaterThanZeroReplaceAFlow) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float tiny = std::numeric_limits<float>::denorm_min();
  const MergeCase cases[] = {
      {"a positive value", 12.5F, 2, 12.5F},
      {"zero", 0.0F, 2, 7.0F},
      {"negative zero", -0.0F, 2, 7.0F},
      {"a negative value", -4.0F, 2, 7.0F},
      {"the missing-value marker", -999.0F, 2, 7.0F},
      {"not a number", nan, 2, 7.0F},
      {"minus infinity", -inf, 2, 7.0F},
      {"plus infinity", inf, 2, 7.0F},  // the table file cannot hold it
      {"the largest value the table file holds", 99999992.0F, 2, 99999992.0F},
      {"the first value too large for the table file", 100000000.0F, 2, 7.0F},
      {"the smallest positive value", tiny, 2, tiny},
      {"the first column", 3.0F, 1, 3.0F},
      {"the last column", 5.0F, 3, 5.0F},
      {"a location without a column", 12.5F, 0, 7.0F},
  };
  for (const MergeCase& c : cases) {
    // The value under test sits in the location's column (in every column
    // for a location without one); the other columns hold values that would
    // be taken, so a wrong column shows.
    float provider[] = {101.0F, 102.0F, 103.0F};
    for (std::int32_t j = 1; j <= 3; ++j) {
      if (c.column == 0 || c.column == j) provider[j - 1] = c.provider;
    }
    float flows[] = {7.0F};
    const std::int32_t jentry[] = {c.column};
    merge_row(flows, provider, jentry);
    EXPECT_EQ(flows[0], c.merged) << c.what;
  }
}

// Each location takes its own column; several may share one, and a location
// without one keeps its flow even where every column has a value.
TEST(MergeRow, EachLocationTakesItsOwnColumn) {
  const float provider[] = {1.0F, 2.0F, 3.0F, -5.0F};
  float flows[] = {-999.0F, 10.0F, 20.0F, 30.0F, 40.0F};
  const std::int32_t jentry[] = {3, 1, 0, 3, 4};
  merge_row(flows, provider, jentry);
  const float expected[] = {3.0F, 1.0F, 20.0F, 3.0F, 40.0F};
  for (std::size_t i = 0; i < std::size(flows); ++i) EXPECT_EQ(flows[i], expected[i]) << "location " << i + 1;
}

// A provider file without columns leaves every flow as it was.
TEST(MergeRow, NoProviderColumns) {
  float flows[] = {1.5F, -999.0F};
  const std::int32_t jentry[] = {0, 0};
  merge_row(flows, std::span<const float>(), jentry);
  EXPECT_EQ(flows[0], 1.5F);
  EXPECT_EQ(flows[1], -999.0F);
}

using LocationMatching = RunFixture;

TEST_F(LocationMatching, NamesMatchExactlyAndOnlyPositiveValuesAreTaken) {
  const std::vector<std::string> names = {"AB", "RIV1", "LAK2", "CRK3"};
  write("2024_Kestrune.cfg", configuration("provider_hourly.txt", "table_2024.txt", names));
  // ab: letter case counts; RIV1LONGNAMES is cut to 12 characters and is not
  // RIV1; CRK3 has no column.
  write("provider_hourly.txt",
        "ab AB RIV1LONGNAMES RIV1 LAK2\n"
        "2024-01-01 01:00 1 2 3 4 NaN\n"
        "2024-01-01 02:00 1 0.0 3 -4 1E1\n");
  std::vector<std::string> table = placeholder_table(8784, names);
  table[1] = table_row("2024-01-01 01:00", {"11.000", "12.000", "13.000", "14.000"});
  table[2] = table_row("2024-01-01 02:00", {"21.000", "22.000", "23.000", "24.000"});
  write("table_2024.txt", file_text(table));

  const RunOutcome outcome = run();

  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors, "");
  const std::string expected =
      " Looking for matching locations\n"
      "     QVlocation   entry# gname entry\n"
      "           1           2 AB    AB          \n"
      "           2           4 RIV1  RIV1        \n"
      "           3           5 LAK2  LAK2        \n"
      " Configured locations without a provider column: CRK3\n"
      " \n";
  // NaN is not finite: taken as missing, and said once.
  EXPECT_NE(outcome.console.find(" found            5  data columns\n last entry = LAK2        \n"
                                 " Values not finite or too large for the table, taken as missing: 1, line 2\n" +
                                 expected),
            std::string::npos)
      << outcome.console;
  EXPECT_NE(outcome.console.find("           3 RIV1LONGNAME\n"), std::string::npos);
  // Row 1: AB and RIV1 take 2 and 4, LAK2 is not a number.  Row 2: 0.0 and
  // -4 are not taken, 1E1 is.
  table[1] = table_row("2024-01-01 01:00", {"2.000", "4.000", "13.000", "14.000"});
  table[2] = table_row("2024-01-01 02:00", {"21.000", "22.000", "10.000", "24.000"});
  EXPECT_EQ(table[0], "     date & time        AB          RIV1        LAK2        CRK3");
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

}  // namespace
}  // namespace kestrune::test

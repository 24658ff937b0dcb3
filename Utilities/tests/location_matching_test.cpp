// Matching configured locations to provider columns by exact name, and the
// rule that only values greater than zero replace a table value.
#include "Utilities/location_matching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utilities/tests/run_fixture.h"

namespace kestrune::test {
namespace {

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
  const std::string expected = " Looking for matching locations\n"
                               "     QVlocation   entry# gname entry\n"
                               "           1           2 AB    AB          \n"
                               "           2           4 RIV1  RIV1        \n"
                               "           3           5 LAK2  LAK2        \n"
                               " \n";
  EXPECT_NE(outcome.console.find(" found            5  data columns\n last entry = LAK2        \n" + expected),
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

// SPDX-License-Identifier: Apache-2.0
// The row of a date and hour, and, through whole runs, the table of the run
// year and the gap fill.
#include "Utilities/hourly_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "Utilities/tests/run_fixture.h"
#include "common/tests/test_names.h"

namespace kestrune::test {
namespace {

using HourlyRows = RunFixture;

struct HourCase {
  const char* what;
  std::int32_t year, month, day, hour;
  std::int32_t row;
};

// Row 1 is 01:00 on 1 January; 00:00 of 1 January of the next year is the last.
TEST(HourIndex, RowOfADateAndHour) {
  constexpr std::int32_t day1_2024 = 2460311;
  constexpr std::int32_t day1_2023 = 2459946;
  constexpr std::int32_t beyond = std::numeric_limits<std::int32_t>::max();
  const HourCase leap[] = {
      {"hour 0 of 1 January", 2024, 1, 1, 0, 0},
      {"first row", 2024, 1, 1, 1, 1},
      {"hour 24 is the next day's hour 0", 2024, 1, 1, 24, 24},
      {"29 February", 2024, 2, 29, 1, 59 * 24 + 1},
      {"last row of a leap year", 2024, 12, 31, 24, 8784},
      {"first hour of the next year", 2025, 1, 1, 0, 8784},
      {"a date of the next year", 2025, 1, 1, 1, 8785},
      {"the year before", 2023, 12, 31, 23, -1},
      {"a year a million on", 1000000, 1, 1, 1, beyond},
      {"a year a million back", -1000000, 1, 1, 1, std::numeric_limits<std::int32_t>::min()},
  };
  for (const HourCase& c : leap) {
    EXPECT_EQ(HOUR_INDEX(day1_2024, c.year, c.month, c.day, c.hour), c.row) << c.what;
  }
  EXPECT_EQ(HOUR_INDEX(day1_2023, 2023, 12, 31, 24), 8760) << "last row of a common year";
  EXPECT_EQ(HOUR_INDEX(day1_2023, 2024, 1, 1, 1), 8761) << "a common year's next year";
  // A year so large that the day number itself wraps still lands outside every table.
  const std::int32_t far = HOUR_INDEX(day1_2024, 2000000000, 1, 1, 1);
  EXPECT_TRUE(far < 1 || far > 8784) << far;
}

struct YearCase {
  std::string today;
  std::string day1_line;
  std::size_t hours;
  std::string first_hour_of_next_year;  // a provider record that lands on the last row
};

void PrintTo(const YearCase& c, std::ostream* os) { *os << c.today; }

class RunYear : public RunFixture, public ::testing::WithParamInterface<YearCase> {};

// A new table has one placeholder row per hour of the run year; the last row
// holds 00:00 of 1 January of the next year.
TEST_P(RunYear, CreatesOneRowPerHour) {
  const YearCase& c = GetParam();
  write_configuration();
  write("provider_hourly.txt", "RIV1\n" + c.first_hour_of_next_year + " 00:00 5\n");

  const RunOutcome outcome = run(std::string("2024"), c.today);

  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.console.find(c.day1_line + "\n" + console_text(hours_found_lines(c.hours)) + " Input file: "),
            std::string::npos)
      << outcome.console;
  std::vector<std::string> table = placeholder_table(c.hours);
  table[c.hours] = table_row(c.first_hour_of_next_year + " 00:00", {"5.000", "-999.000", "-999.000"});
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

INSTANTIATE_TEST_SUITE_P(Years, RunYear,
                         ::testing::Values(YearCase{"20240119", " Gregrian day 1 =      2460311", 8784, "2025-01-01"},
                                           YearCase{"20230301", " Gregrian day 1 =      2459946", 8760, "2024-01-01"},
                                           // Divisible by 100 and not by 400: a common year.
                                           YearCase{"21000301", " Gregrian day 1 =      2488070", 8760, "2101-01-01"},
                                           YearCase{"20000301", " Gregrian day 1 =      2451545", 8784, "2001-01-01"}),
                         [](const auto& p) { return kestrune::test_names::case_name(p.param.today); });

// The console lines of a table filled up to the end of the year.
const std::string gap_lines = " missing hours in the file!\n add blank lines\n run this program twice!!!!\n";

TEST_F(HourlyRows, TableOfACommonYearLoadedInALeapYearIsFilledToTheEndOfTheYear) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\n");
  std::vector<std::string> old_table = placeholder_table(8760);
  old_table[1] = table_row("2024-01-01 01:00", {"1.000", "2.000", "3.000"});
  old_table[8760] = table_row("hand-made label!", {"4.000", "5.000", "6.000"});
  write("table_2024.txt", file_text(old_table));

  const RunOutcome outcome = run();

  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.console.find(console_text(loaded_table_lines(8760)) + gap_lines + " Input file: "),
            std::string::npos)
      << outcome.console;
  std::vector<std::string> table = placeholder_table(8784);
  table[1] = old_table[1];
  table[8760] = old_table[8760];
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

// The rows of a short table, the rows added after it and the rows no record
// names each end as their rule says: a record merges into a loaded row and
// into an added one alike, a later record for the same hour replaces the
// earlier one whole (its values not above zero leave the table's), and a
// row no record names keeps what the load or the fill gave it.
TEST_F(HourlyRows, RecordsMergeIntoLoadedAndAddedRowsAndOtherRowsKeepTheirValues) {
  write_configuration();
  write("provider_hourly.txt",
        "RIV1 LAK2 CRK3\n"
        "2024-01-01 02:00 7 8 9\n"
        "2024-01-01 10:00 1.5 -999 2\n"
        "2024-01-01 02:00 -1 0 5\n"
        "2025-01-01 00:00 3 -3 0.001\n");
  std::vector<std::string> old_table = {table_header(), table_row("2024-01-01 01:00", {"1.000", "2.000", "3.000"}),
                                        table_row("2024-01-01 02:00", {"4.000", "5.000", "6.000"}),
                                        table_row("2024-01-01 03:00", {"-999.000", "0.000", "12345.678"})};
  write("table_2024.txt", file_text(old_table));

  const RunOutcome outcome = run();

  EXPECT_EQ(outcome.status, 0);
  std::vector<std::string> table = placeholder_table(8784);
  table[1] = old_table[1];
  table[2] = table_row("2024-01-01 02:00", {"4.000", "5.000", "5.000"});
  table[3] = old_table[3];
  table[10] = table_row("2024-01-01 10:00", {"1.500", "-999.000", "2.000"});
  table[8784] = table_row("2025-01-01 00:00", {"3.000", "-999.000", "0.001"});
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

TEST_F(HourlyRows, HeaderOnlyTableIsFilledWithPlaceholderRows) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\n");
  write("table_2024.txt", table_header() + "\r\n");

  const RunOutcome outcome = run(std::string("2024"), "20230301");

  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.console.find(console_text(loaded_table_lines(0)) + gap_lines + " Input file: "), std::string::npos)
      << outcome.console;
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(placeholder_table(8760))));
}

TEST_F(HourlyRows, TableLongerThanACommonYearKeepsAllItsRows) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\n");
  std::vector<std::string> table = placeholder_table(8784);
  table[8761] = table_row("2024-01-01 01:00", {"1.500", "-2.000", "0.000"});
  table[8784] = table_row("2024-01-02 00:00", {"12345.678", "0.125", "-9999.500"});
  write("table_2024.txt", file_text(table));

  const RunOutcome outcome = run(std::string("2024"), "20230301");

  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.console.find(console_text(loaded_table_lines(8784)) + " Input file: "), std::string::npos)
      << outcome.console;
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

}  // namespace
}  // namespace kestrune::test

// SPDX-License-Identifier: Apache-2.0
// The hours of a year, the hour of each row and the year of a stored table.
#include "tablefile/table_hours.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/gregorian_calendar.h"
#include "common/tests/test_names.h"
#include "tablefile/tests/stored_table_builder.h"

namespace kestrune::test {
namespace {

struct YearHours {
  std::int32_t year;
  std::int32_t hours;
};

// Every fourth year is a leap year, except the centuries not divisible by 400.
TEST(HoursInYear, FullGregorianRule) {
  const YearHours cases[] = {{1900, 8760}, {2000, 8784}, {2024, 8784}, {2100, 8760}, {2023, 8760},
                             {1600, 8784}, {0, 8784},    {-4, 8784},   {-100, 8760}, {-400, 8784}};
  for (const YearHours& c : cases) EXPECT_EQ(hours_in_year(c.year), c.hours) << c.year;
}

// The same rule counted another way: the days between two New Year's Days
// by the day-number formula.
TEST(HoursInYear, AgreesWithTheDayNumbersOfConsecutiveNewYears) {
  for (std::int32_t year = -4000; year <= 6000; ++year) {
    ASSERT_EQ(hours_in_year(year), 24 * (JULIAN(year + 1, 1, 1) - JULIAN(year, 1, 1))) << year;
  }
}

struct RowCase {
  std::int32_t year, row;
  const char* iso;
};

class HourOfRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(HourOfRow, CountsHoursFromMidnightOfTheFirstOfJanuary) {
  std::string iso;
  append_iso_hour(iso, hour_of_row(GetParam().year, GetParam().row));
  EXPECT_EQ(iso, GetParam().iso);
}

INSTANTIATE_TEST_SUITE_P(Rows, HourOfRow,
                         ::testing::Values(RowCase{2024, 1, "2024-01-01T01:00"}, RowCase{2024, 23, "2024-01-01T23:00"},
                                           RowCase{2024, 24, "2024-01-02T00:00"},  // hour 0 ends the day before's rows
                                           RowCase{2024, 1417, "2024-02-29T01:00"},
                                           RowCase{2024, 8783, "2024-12-31T23:00"},
                                           RowCase{2024, 8784, "2025-01-01T00:00"},
                                           RowCase{2023, 8760, "2024-01-01T00:00"},
                                           RowCase{2023, 8784, "2024-01-02T00:00"},  // a long table in a short year
                                           RowCase{2100, 1417, "2100-03-01T01:00"}),
                         [](const auto& p) {
                           return std::to_string(p.param.year) + "_row_" + std::to_string(p.param.row);
                         });  // 2100 has no 29 February

TEST(HourOfRow, LabelFormIsTheTableFileLabel) {
  std::string label;
  append_label_hour(label, hour_of_row(2024, 1543));
  EXPECT_EQ(label, "2024-03-05 07:00");
}

struct LabelCase {
  const char* label;
  bool names_hour;
};

class LabelHour : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelHour, OnlyRealDatesAndHoursCount) {
  RowHour h;
  EXPECT_EQ(label_hour(GetParam().label, h), GetParam().names_hour) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelHour,
                         ::testing::Values(LabelCase{"2024-03-05 07:00   ", true}, LabelCase{"2025-01-01 00:00", true},
                                           LabelCase{"2024-01-01 24:00", true}, LabelCase{"yyyy-mm-dd hh:00   ", false},
                                           LabelCase{"                   ", false},
                                           LabelCase{"****-03-05 07:00", false}, LabelCase{"2024-13-05 07:00", false},
                                           LabelCase{"2024-00-05 07:00", false}, LabelCase{"2024-03-32 07:00", false},
                                           LabelCase{"2024-03-05 25:00", false}, LabelCase{"2024-03-05 07:30", false},
                                           LabelCase{"2024-03-05", false}),
                         [](const auto& p) {
                           return kestrune::test_names::numbered_case_name(p.index, p.param.label);
                         });

TEST(TableYear, NoLabelNamingADateTakesTheCurrentYear) {
  const TableYear y = table_year(one_column_table({1, 2, 3}), 2026);
  EXPECT_EQ(y.year, 2026);
  EXPECT_FALSE(y.from_labels);
  EXPECT_TRUE(y.label_years.empty());
}

TEST(TableYear, TheLastRowOfAYearPointsAtThatYear) {
  // Row 8784 of a 2024 table holds 00:00 of 1 January 2025.
  std::vector<std::vector<float>> rows(8784, std::vector<float>{1.0F});
  std::vector<std::string_view> labels(8784, "yyyy-mm-dd hh:00");
  labels[8783] = "2025-01-01 00:00";
  StoredTable t = table_of(rows, labels);
  const TableYear y = table_year(t, 2030);
  EXPECT_EQ(y.year, 2024);
  EXPECT_TRUE(y.from_labels);
  EXPECT_EQ(y.label_years, std::vector<std::int32_t>{2024});
}

TEST(TableYear, LabelsOfSeveralYearsTakeTheLatest) {
  // A 2025 run has named rows 1-2; row 3 still holds the 2024 label.
  const StoredTable t = table_of({{1}, {2}, {3}}, {"2025-01-01 01:00", "2025-01-01 02:00", "2024-01-01 03:00"});
  const TableYear y = table_year(t, 2023);
  EXPECT_EQ(y.year, 2025);
  EXPECT_EQ(y.label_years, (std::vector<std::int32_t>{2024, 2025}));
}

TEST(TableYear, ALabelAnHourOffItsRowStillPointsAtItsYear) {
  // A blank first line shifts every row up by one; the other way round the
  // start of the year would fall on 31 December.
  EXPECT_EQ(table_year(table_of({{1}}, {"2024-01-01 02:00"}), 2000).year, 2024);
  EXPECT_EQ(table_year(table_of({{1}, {2}}, {"yyyy-mm-dd hh:00", "2024-01-01 01:00"}), 2000).year, 2024);
}

struct PeriodCase {
  const char* text;
  bool end_of_day;
  std::int32_t row;  // the row of 2024 whose hour ends at the hour read; 0: refused
};

class PeriodHour : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodHour, DaysAndHoursOnly) {
  const PeriodCase& c = GetParam();
  std::int32_t hour = 0;
  const bool read = period_hour(c.text, c.end_of_day, hour);
  EXPECT_EQ(read, c.row != 0) << c.text;
  if (read) {
    EXPECT_EQ(hour, row_end_hour(2024, c.row)) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PeriodHour,
    ::testing::Values(PeriodCase{"2024-01-02", false, 24}, PeriodCase{"2024-01-01", true, 24},
                      PeriodCase{"2024-12-31", true, 8784}, PeriodCase{"2024-02-29", false, 59 * 24},
                      PeriodCase{"2024-01-01T06:00", false, 6}, PeriodCase{"2024-01-01 06:00", true, 6},
                      PeriodCase{"2024-01-01T24:00", false, 24}, PeriodCase{"2023-02-29", false, 0},
                      PeriodCase{"2024-04-31", false, 0}, PeriodCase{"2024-13-01", false, 0},
                      PeriodCase{"2024-01-01T25:00", false, 0}, PeriodCase{"2024-01-01T06:30", false, 0},
                      PeriodCase{"2024-1-1", false, 0}, PeriodCase{"24-01-01", false, 0},
                      PeriodCase{"2024-01-01T6:00", false, 0}, PeriodCase{"", false, 0}),
    [](const auto& p) {
      return kestrune::test_names::case_name(p.param.text) + (p.param.end_of_day ? "_as_end" : "_as_start");
    });

TEST(PeriodHour, TheFirstHourOfAYearIsRowZerosEnd) {
  // "2024-01-01" from its start: the hour that ends at row 0's end, so the
  // first row looked at is row 1.
  std::int32_t hour = 0;
  ASSERT_TRUE(period_hour("2024-01-01", false, hour));
  const RowRange r = rows_in_period(2024, 8784, &hour, nullptr);
  EXPECT_EQ(r.first, 1);
  EXPECT_EQ(r.last, 8784);
}

TEST(RowsInPeriod, HoursBeginningAtFromAndEndingAtTo) {
  std::int32_t from = 0;
  std::int32_t to = 0;
  ASSERT_TRUE(period_hour("2024-12-10", false, from));
  ASSERT_TRUE(period_hour("2024-12-12", true, to));
  const RowRange three_days = rows_in_period(2024, 8784, &from, &to);
  EXPECT_EQ(three_days.last - three_days.first + 1, 72);
  EXPECT_EQ(hour_of_row(2024, three_days.first).day, 10);
  EXPECT_EQ(hour_of_row(2024, three_days.first).hour, 1);
  EXPECT_EQ(hour_of_row(2024, three_days.last).day, 13);
  EXPECT_EQ(hour_of_row(2024, three_days.last).hour, 0);
  // Cut to the rows the table has; none at all when the period lies beyond.
  const RowRange short_table = rows_in_period(2024, 8000, &from, &to);
  EXPECT_GT(short_table.first, short_table.last);
  ASSERT_TRUE(period_hour("2023-12-31T20:00", false, from));
  ASSERT_TRUE(period_hour("2024-01-01T03:00", false, to));
  const RowRange at_start = rows_in_period(2024, 8784, &from, &to);
  EXPECT_EQ(at_start.first, 1);
  EXPECT_EQ(at_start.last, 3);
}

}  // namespace
}  // namespace kestrune::test

// SPDX-License-Identifier: Apache-2.0
// The per-location statistics of a stored table and their two text forms.
#include "Summary/table_summary.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "Summary/summary_report.h"
#include "common/tests/test_names.h"
#include "tablefile/tests/stored_table_builder.h"

namespace kestrune::test {
namespace {

// Builds small tables in memory and checks first the figures that summarise_table and gaps_of
// derive from them, then the texts that summary_csv and summary_columns make of those figures. The
// lists given to table_of are rows, so a location is read down them; one_column_table takes a
// single location's values. Expected row numbers count from 1, which leaves 0 free to mean that
// there is no such row. Each test builds its own table, so none depends on another having run.
constexpr float M = -999.0F;

// The heading of a table of 2024 whose labels name its year.
SummaryHeading heading_of(std::string_view table_name, std::int32_t rows) {
  SummaryHeading h;
  h.table_name = table_name;
  h.rows = rows;
  h.year = 2024;
  // The column text then says "(year from the row labels)" at the end of its heading line.
  h.year_from_labels = true;
  return h;
}

struct GapCase {
  const char* what;
  std::vector<float> column;
  // The cases fill these by position and all six have one type, so a swapped pair would still
  // compile. In the order used, 2, 3, 4, 5, 1, 3 means two values, three missing hours, the
  // longest gap on rows 4 to 5, and values first on row 1 and last on row 3.
  std::int32_t with_value, missing, gap_first, gap_last, first_value, last_value;
};

class Statistics : public ::testing::TestWithParam<GapCase> {};

TEST_P(Statistics, CountsRunsAndEnds) {
  const GapCase& c = GetParam();
  // A location has a summary even when its table has no rows; at() throws if it is absent, where
  // [] would be undefined.
  const LocationSummary s = summarise_table(one_column_table(c.column)).at(0);
  EXPECT_EQ(s.with_value, c.with_value);
  EXPECT_EQ(s.missing, c.missing);
  EXPECT_EQ(s.gap_first, c.gap_first);
  EXPECT_EQ(s.gap_last, c.gap_last);
  // Both ends belong to the gap: rows 4 to 5 are 5 - 4 + 1 = 2 hours. With no gap both ends are 0
  // and the same sum would give 1, hence the separate case.
  EXPECT_EQ(s.gap_length(), c.gap_first == 0 ? 0 : c.gap_last - c.gap_first + 1);
  EXPECT_EQ(s.first_value, c.first_value);
  EXPECT_EQ(s.last_value, c.last_value);
}

// Of the two equal gaps, rows 1-2 and 4-5, the first is expected, so a later run may replace the
// longest one only when it is strictly longer.
INSTANTIATE_TEST_SUITE_P(Columns, Statistics,
                         ::testing::Values(GapCase{"nothing missing", {1, 2, 3}, 3, 0, 0, 0, 1, 3},
                                           GapCase{"all missing", {M, M, M}, 0, 3, 1, 3, 0, 0},
                                           GapCase{"gap at the start", {M, M, 5, 6}, 2, 2, 1, 2, 3, 4},
                                           GapCase{"gap at the end is longest", {5, M, 6, M, M}, 2, 3, 4, 5, 1, 3},
                                           GapCase{"earliest of two equal gaps", {M, M, 1, M, M, 2}, 2, 4, 1, 2, 3, 6},
                                           GapCase{"later longer gap wins", {M, 1, M, M, 2}, 2, 3, 3, 4, 2, 5},
                                           // Zero and negative values are values; only the marker is missing.
                                           GapCase{
                                               "zero and negative values count", {0, -1, -999.5F, M}, 3, 1, 4, 4, 1, 3},
                                           GapCase{"no rows", {}, 0, 0, 0, 0, 0, 0}),
                         kestrune::test_names::ByWhat());

// Gaps shorter than the minimum asked for are left out, the others kept
// whole, location by location.
TEST(Gaps, ShorterThanTheMinimumAreLeftOut) {
  // Read downwards, location 0 is missing on rows 1, 3-4 and 6, and location 1 on rows 2-5.
  const StoredTable table = table_of({{M, 1}, {1, M}, {M, M}, {M, M}, {1, M}, {M, 1}});
  const auto spans = [](const std::vector<Gap>& gaps) {
    std::vector<std::vector<std::int32_t>> result;
    for (const Gap& g : gaps) result.push_back({g.location, g.first, g.last, g.hours()});
    return result;
  };
  using Spans = std::vector<std::vector<std::int32_t>>;
  // With no minimum given, one-hour gaps are kept. The order is by location, then by row, so
  // location 0's row 6 comes before location 1's row 2.
  EXPECT_EQ(spans(gaps_of(table)), (Spans{{0, 1, 1, 1}, {0, 3, 4, 2}, {0, 6, 6, 1}, {1, 2, 5, 4}}));
  EXPECT_EQ(spans(gaps_of(table, 2)), (Spans{{0, 3, 4, 2}, {1, 2, 5, 4}}));
  // The minimum itself is long enough: the four-hour gap stays at 4 and goes at 5.
  EXPECT_EQ(spans(gaps_of(table, 4)), (Spans{{1, 2, 5, 4}}));
  EXPECT_TRUE(gaps_of(table, 5).empty());
}

TEST(Statistics, RangeAndMeanOfTheValuesPresentOnly) {
  const StoredTable table = table_of({{1.5F, M}, {M, M}, {-2.0F, 4.0F}, {3.5F, M}});
  const auto s = summarise_table(table);
  ASSERT_EQ(s.size(), 2U);
  EXPECT_EQ(s[0].minimum, -2.0F);
  EXPECT_EQ(s[0].maximum, 3.5F);
  // (1.5 - 2.0 + 3.5) / 3 = 1.0; dividing by all four rows would give 0.75.
  EXPECT_DOUBLE_EQ(s[0].mean, 1.0);
  EXPECT_EQ(s[1].minimum, 4.0F);
  EXPECT_EQ(s[1].maximum, 4.0F);
  EXPECT_DOUBLE_EQ(s[1].mean, 4.0);
  EXPECT_EQ(s[1].gap_first, 1);  // rows 1-2 missing, then a value, then row 4
  EXPECT_EQ(s[1].gap_last, 2);
}

TEST(Statistics, MeanOfAFullYearIsTakenInDoublePrecision) {
  // 8784 values of 0.1: a single-precision sum would drift visibly.
  const StoredTable table = one_column_table(std::vector<float>(8784, 0.1F));
  // 0.1F itself is only about 1.5e-9 away from 0.1, so the tolerance leaves room for that but not
  // for a drifting sum.
  EXPECT_NEAR(summarise_table(table)[0].mean, 0.1, 1e-7);
}

TEST(SummaryText, ColumnsAndCsvShowHoursOfTheTableYear) {
  // Rows 1-3 of 2024; location B has no value at all.
  const StoredTable table = table_of({{12.5F, M}, {M, M}, {7.25F, M}});
  const auto summaries = summarise_table(table);
  const std::vector<std::string_view> names = {"A", "B"};
  const SummaryHeading heading = heading_of("t.txt", 3);

  // A's mean is (12.5 + 7.25) / 2 = 9.875. B has a gap but no values, so its last five fields are
  // empty, yet their commas remain.
  EXPECT_EQ(summary_csv(heading, names, summaries),
            "location,hours_with_value,hours_missing,longest_gap_hours,longest_gap_from,longest_gap_to,"
            "first_value,last_value,min,mean,max\n"
            "A,2,1,1,2024-01-01T02:00,2024-01-01T02:00,2024-01-01T01:00,2024-01-01T03:00,7.250,9.875,12.500\n"
            "B,0,3,3,2024-01-01T01:00,2024-01-01T03:00,,,,,\n");

  // The same figures as in the CSV, but with a space instead of the T in each hour and a dash
  // where the CSV field is empty.
  EXPECT_EQ(summary_columns(heading, names, summaries),
            "t.txt: 3 hourly rows, 2 locations; row 1 is 2024-01-01 01:00 (year from the row labels)\n"
            "location  values  missing  longest gap  gap from          gap to            first value       "
            "last value          min   mean     max\n"
            "A              2        1            1  2024-01-01 02:00  2024-01-01 02:00  2024-01-01 01:00  "
            "2024-01-01 03:00  7.250  9.875  12.500\n"
            "B              0        3            3  2024-01-01 01:00  2024-01-01 03:00  -                 "
            "-                     -      -       -\n");
}

TEST(SummaryText, InfinitiesAndNanAreNamedAsTheTableCsvNamesThem) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A: an infinity among values; B: a NaN after a value (the range is then
  // not known); C: -999.0004, which is a value and not the marker.
  const StoredTable table = table_of({{1.0F, 2.0F, -999.0004F}, {inf, -nan, M}, {-inf, 3.0F, M}});
  const auto summaries = summarise_table(table);
  EXPECT_EQ(summaries[1].with_value, 3);
  EXPECT_EQ(summaries[2].with_value, 1);
  const std::vector<std::string_view> names = {"A", "B", "C"};
  const std::string csv = summary_csv(heading_of("t", 3), names, summaries);
  // The minimum and maximum stay known, but adding inf and -inf gives NaN, hence the mean.
  EXPECT_NE(csv.find("\nA,3,0,0,,,2024-01-01T01:00,2024-01-01T03:00,-inf,nan,inf\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\nB,3,0,0,,,2024-01-01T01:00,2024-01-01T03:00,nan,nan,nan\n"), std::string::npos) << csv;
  // Three decimals print this value just like the marker, so only the counts, one value and two
  // missing, show that it was kept as a value.
  EXPECT_NE(csv.find("\nC,1,2,2,2024-01-01T02:00,2024-01-01T03:00,2024-01-01T01:00,2024-01-01T01:00,-999.000,"
                     "-999.000,-999.000\n"),
            std::string::npos)
      << csv;
}

TEST(SummaryText, CsvQuotesANameHoldingAComma) {
  const StoredTable table = table_of({{1.0F}});
  const std::vector<std::string_view> names = {"A,\"B"};
  const std::string csv = summary_csv(heading_of("t", 1), names, summarise_table(table));
  // The comma puts the name in quotes and the quote inside it is doubled.
  EXPECT_NE(csv.find("\n\"A,\"\"B\",1,0,0,"), std::string::npos) << csv;
}

}  // namespace
}  // namespace kestrune::test

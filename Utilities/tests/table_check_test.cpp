// SPDX-License-Identifier: Apache-2.0
// The checks of an existing table file against the configuration and the
// run year, as tables of cases.
#include "Utilities/table_check.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/gregorian_calendar.h"
#include "common/tests/test_names.h"
#include "tablefile/table_label.h"
#include "tablefile/table_row.h"

namespace kestrune::test {
namespace {

const TableNames names{"table.txt", "2024_Kestrune.cfg"};

std::vector<FixedText<4>> gname(std::initializer_list<std::string_view> list) {
  std::vector<FixedText<4>> names_out;
  for (const auto n : list) {
    FixedText<4> name;
    name.assign(n);
    names_out.push_back(name);
  }
  return names_out;
}

constexpr std::string_view riv_lak_crk = "     date & time        RIV1        LAK2        CRK3";

struct HeaderCase {
  const char* what;
  std::string_view header;
  std::vector<FixedText<4>> configured;
  std::string message;  // empty: the header fits
};

class Header : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(Header, FitsOnlyTheConfiguredNamesInOrder) {
  const HeaderCase& c = GetParam();
  EXPECT_EQ(header_mismatch(c.header, c.configured, names), c.message) << c.what;
}

const std::string reorder_advice =
    "; a configuration may only add locations after the table's last column: put the location lines back in the "
    "table's order, or point the configuration at a new table file";

INSTANTIATE_TEST_SUITE_P(
    Cases, Header,
    ::testing::Values(
        HeaderCase{"same names", riv_lak_crk, gname({"RIV1", "LAK2", "CRK3"}), ""},
        HeaderCase{"a name added at the end", riv_lak_crk, gname({"RIV1", "LAK2", "CRK3", "NEW4"}), ""},
        HeaderCase{"blanks after the header", "     date & time        RIV1        LAK2        CRK3            ",
                   gname({"RIV1", "LAK2", "CRK3"}), ""},
        HeaderCase{"a short name keeps its blank", "     date & time        AB01        XY2 ", gname({"AB01", "XY2"}),
                   ""},
        HeaderCase{"no location, none configured", "     date & time", gname({}), ""},
        HeaderCase{"no location yet, one added", "     date & time", gname({"RIV1"}), ""},
        HeaderCase{
            "reordered", riv_lak_crk, gname({"LAK2", "RIV1", "CRK3"}),
            "kestrune: table.txt column 1 holds \"RIV1\" where 2024_Kestrune.cfg names \"LAK2\"" + reorder_advice},
        HeaderCase{
            "renamed", riv_lak_crk, gname({"RIV1", "LAK2", "CRK4"}),
            "kestrune: table.txt column 3 holds \"CRK3\" where 2024_Kestrune.cfg names \"CRK4\": if the location was "
            "renamed, rename the column in line 1 of table.txt as well (the name ends at character 52), which keeps "
            "the year's values; otherwise put \"CRK3\" back in 2024_Kestrune.cfg"},
        HeaderCase{
            "renamed, and one added", riv_lak_crk, gname({"RIV9", "LAK2", "CRK3", "NEW4"}),
            "kestrune: table.txt column 1 holds \"RIV1\" where 2024_Kestrune.cfg names \"RIV9\": if the location was "
            "renamed, rename the column in line 1 of table.txt as well (the name ends at character 28), which keeps "
            "the year's values; otherwise put \"RIV1\" back in 2024_Kestrune.cfg"},
        HeaderCase{
            // a name moved where another was renamed: the order is wrong first
            "renamed and moved", riv_lak_crk, gname({"LAK2", "RIV9", "CRK3"}),
            "kestrune: table.txt column 1 holds \"RIV1\" where 2024_Kestrune.cfg names \"LAK2\"" + reorder_advice},
        HeaderCase{
            "removed from the middle", riv_lak_crk, gname({"RIV1", "CRK3"}),
            "kestrune: table.txt column 2 holds \"LAK2\" where 2024_Kestrune.cfg names \"CRK3\"" + reorder_advice},
        HeaderCase{"removed from the end", riv_lak_crk, gname({"RIV1", "LAK2"}),
                   "kestrune: table.txt holds 3 locations where 2024_Kestrune.cfg names 2 (column 3 holds \"CRK3\")" +
                       reorder_advice},
        HeaderCase{"count 0", riv_lak_crk, gname({}),
                   "kestrune: table.txt holds 3 locations where 2024_Kestrune.cfg names 0 (column 1 holds \"RIV1\")" +
                       reorder_advice},
        HeaderCase{"a blank first line", "", gname({"RIV1"}),
                   "kestrune: table.txt is not an hourly table file: its first line reads \"\" where a table's header "
                   "begins with \"     date & time\"; check the table file name in 2024_Kestrune.cfg"},
        HeaderCase{"a data row first", "2024-01-01 01:00      10.000", gname({"RIV1"}),
                   "kestrune: table.txt is not an hourly table file: its first line reads \"2024-01-01 01:00      "
                   "10.000\" where a table's header begins with \"     date & time\"; check the table file name in "
                   "2024_Kestrune.cfg"},
        HeaderCase{"a provider file", "RIV1 LAK2 CRK3\tand a long tail of other column names", gname({"RIV1"}),
                   "kestrune: table.txt is not an hourly table file: its first line reads \"RIV1 LAK2 CRK3?and a long "
                   "tail of other ...\" where a table's header begins with \"     date & time\"; check the table "
                   "file name in 2024_Kestrune.cfg"}),
    kestrune::test_names::ByWhat());

struct LabelCase {
  const char* label;
  std::int32_t year;
  std::int32_t row;
  bool fits;
};

class Label : public ::testing::TestWithParam<LabelCase> {};

TEST_P(Label, NamesItsRowsHourOrNoHourAtAll) {
  const LabelCase& c = GetParam();
  EXPECT_EQ(label_fits_row(c.label, JULIAN(c.year, 1, 1), c.row), c.fits) << c.label << " row " << c.row;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Label,
    ::testing::Values(LabelCase{"2024-01-01 01:00   ", 2024, 1, true}, LabelCase{"2024-01-02 00:00   ", 2024, 24, true},
                      LabelCase{"2024-01-01 24:00   ", 2024, 24, true},    // hour 24 rolls over to the next day
                      LabelCase{"2024-02-30 01:00   ", 2024, 1441, true},  // so does a day past its month
                      LabelCase{"2024-12-31 23:00   ", 2024, 8783, true},
                      LabelCase{"2025-01-01 00:00   ", 2024, 8784, true},
                      LabelCase{"2024-12-31 23:00:00", 2024, 8783, true},  // a provider timestamp
                      LabelCase{"yyyy-mm-dd hh:00   ", 2024, 5, true},     // the placeholder is not checked
                      LabelCase{"                   ", 2024, 5, true},     // nor a blank line's label
                      LabelCase{"****-**-** **:00   ", 2024, 5, true},     // nor asterisks
                      LabelCase{"2024-13-01 01:00   ", 2024, 5, true},     // nor a month that is none
                      LabelCase{"2024-01-01 02:00   ", 2024, 1, false},    // an hour late
                      LabelCase{"2024-01-01 01:00   ", 2024, 2, false},    // a row late (a blank line before)
                      LabelCase{"2024-01-01 01:00   ", 2025, 1, false},    // last year's table
                      LabelCase{"2024-06-02 12:00   ", 2025, 3660, false},
                      LabelCase{"2025-01-01 00:00   ", 2025, 8784, false}),
    [](const auto& p) { return kestrune::test_names::numbered_case_name(p.index, p.param.label); });

// The check of a table's labels in their order answers what label_fits_row
// answers, row by row: on the labels of whole years (one of them leap) with
// now and then one that is an hour, a day or a year off, an hour 24 of the
// day before, damaged or blank, and after them the right ones again.
TEST(RowLabels, InTheirOrderFitAsEachDoes) {
  std::mt19937 random(1412);
  for (const std::int32_t year : {2026, 2028}) {
    const std::int32_t JDAY1 = JULIAN(year, 1, 1);
    const std::int32_t rows = JULIAN(year + 1, 1, 1) * 24 - JDAY1 * 24;
    RowLabelCheck labels(JDAY1);
    int wrong = 0;
    for (std::int32_t k = 1; k <= rows; ++k) {
      const auto label_of = [JDAY1](std::int32_t row) {
        std::int32_t y = 0;
        std::int32_t m = 0;
        std::int32_t d = 0;
        GREGORIAN(JDAY1 + row / 24, y, m, d);
        return std::string(timestamp_label(y, m, d, row % 24).view());
      };
      std::string label = label_of(k);
      switch (random() % 40) {
        case 0:
          label = label_of(k + 1);
          break;
        case 1:
          label = label_of(k - 1);
          break;
        case 2:
          label = label_of(k + 24);
          break;
        case 3:
          label.replace(0, 4, std::to_string(year + 1));
          break;
        case 4:
          label[12] = 'x';
          break;
        case 5:
          label = std::string(label.size(), ' ');
          break;
        case 6:
          if (label.substr(11, 2) == "00") {
            label = label_of(k - 1);
            label.replace(11, 2, "24");
          }
          break;
        default:
          break;
      }
      const bool fits = label_fits_row(label, JDAY1, k);
      wrong += fits ? 0 : 1;
      ASSERT_EQ(labels.fits(label, k), fits) << label << " row " << k;
    }
    EXPECT_GT(wrong, 500);
  }
}

TEST(LabelMessage, LastYearsTableSaysHowToFinishIt) {
  EXPECT_EQ(label_mismatch("2024-01-01 01:00   ", 1, 2, 2025, names),
            "kestrune: table.txt holds the hours of 2024 (line 2 is labelled 2024-01-01 01:00) and this run is for "
            "2025: finish it with kestrune --year 2024 2024, then edit 2024_Kestrune.cfg line 3 (Table file) to name "
            "a new table, for example table_2025.txt");
  // The last row of a year is 00:00 on 1 January of the next.
  EXPECT_EQ(label_mismatch("2025-01-01 00:00   ", 8784, 8785, 2025, names),
            "kestrune: table.txt holds the hours of 2024 (line 8785 is labelled 2025-01-01 00:00) and this run is for "
            "2025: finish it with kestrune --year 2024 2024, then edit 2024_Kestrune.cfg line 3 (Table file) to name "
            "a new table, for example table_2025.txt");
}

// The command names the key of the configuration; the example name follows
// the table's own name.
TEST(LabelMessage, TheExampleTableNameFollowsTheOldOne) {
  const struct {
    std::string_view table;
    std::string_view configuration;
    std::string_view tail;
  } cases[] = {
      {"flows_2024.txt", "7_Kestrune.cfg",
       "kestrune --year 2024 7, then edit 7_Kestrune.cfg line 3 (Table file) to "
       "name a new table, for example flows_2025.txt"},
      {"data.2024/table", "2024_Kestrune.cfg", "for example data.2024/table_2025"},
      {"tables/2024.d/hourly.txt", "2024_Kestrune.cfg", "for example tables/2024.d/hourly_2025.txt"},
      {"y2024/flows-2024-final.txt", "2024_Kestrune.cfg", "for example y2024/flows-2025-final.txt"},
  };
  for (const auto& c : cases) {
    const std::string message = label_mismatch("2024-01-01 01:00   ", 1, 2, 2025, TableNames{c.table, c.configuration});
    EXPECT_TRUE(message.ends_with(c.tail)) << message;
  }
}

// A negative location count, which the run takes as 0, is said as given.
TEST(HeaderMessage, ANegativeCountIsSaidAsTheConfigurationGivesIt) {
  const TableNames negative{"table.txt", "2024_Kestrune.cfg", -5};
  EXPECT_EQ(header_mismatch(riv_lak_crk, gname({}), negative),
            "kestrune: table.txt holds 3 locations where 2024_Kestrune.cfg names none (its location count, -5, is "
            "taken as 0) (column 1 holds \"RIV1\")" +
                reorder_advice);
}

// Years are shown as --year takes them, in four digits.
TEST(LabelMessage, YearsBelowOneThousandAreFourDigits) {
  EXPECT_EQ(label_mismatch("0002-01-01 01:00   ", 1, 2, 1, names),
            "kestrune: table.txt holds the hours of 0002 (line 2 is labelled 0002-01-01 01:00) and this run is for "
            "0001: finish it with kestrune --year 0002 2024, then edit 2024_Kestrune.cfg line 3 (Table file) to "
            "name a new table, for example table_0001.txt");
}

// A table whose lines end in CR alone reads as one header line of the whole
// file: it is said as it is, not as thousands of locations.
TEST(HeaderMessage, LinesEndingInCrAloneAreSaidAsSuch) {
  EXPECT_EQ(header_mismatch("     date & time        RIV1\ryyyy-mm-dd hh:00      -999.000\r", gname({"RIV1"}), names),
            "kestrune: table.txt ends its lines with CR alone, which a table may not: give it CR LF (or LF) line "
            "ends, or point 2024_Kestrune.cfg at the right table file");
}

TEST(LabelMessage, ShiftedRowSaysWhatWasFoundAndWhatWasExpected) {
  EXPECT_EQ(label_mismatch("2024-01-01 03:00   ", 4, 5, 2024, names),
            "kestrune: table.txt line 5 is labelled \"2024-01-01 03:00\" where row 4 of 2024 is \"2024-01-01 04:00\"; "
            "each line after the header holds the next hour of the year: remove blank or extra lines before it, or "
            "put back missing ones");
}

// Hand-edited values without a decimal point are whole numbers; the point,
// where there is one, says where the decimals are.
struct CellCase {
  std::string_view field;  // 12 characters
  float value;
  bool noted = false;  // kept as missing with a note
};

class Cell : public ::testing::TestWithParam<CellCase> {};

TEST_P(Cell, ReadsAsAPersonWritesIt) {
  const std::string record = "2024-01-01 01:00" + std::string(GetParam().field) + "      20.000";
  TableLabel label;
  float values[2] = {0.0F, 0.0F};
  std::vector<std::size_t> unreadable{7};
  EXPECT_EQ(read_table_row(record, row_length_needed(2), label, values, unreadable).fault, RowShape::Fault::None);
  EXPECT_EQ(values[0], GetParam().value) << GetParam().field;
  EXPECT_EQ(values[1], 20.0F);
  EXPECT_EQ(unreadable, GetParam().noted ? std::vector<std::size_t>{0} : std::vector<std::size_t>{})
      << GetParam().field;
}

INSTANTIATE_TEST_SUITE_P(Cases, Cell,
                         ::testing::Values(CellCase{"         125", 125.0F}, CellCase{"        -999", -999.0F},
                                           CellCase{"          -3", -3.0F}, CellCase{"       125.5", 125.5F},
                                           CellCase{"      12.500", 12.5F}, CellCase{"    -999.000", -999.0F},
                                           CellCase{"        1.E2", 100.0F}, CellCase{"         1E2", 100.0F},
                                           CellCase{"            ", -999.0F, true},
                                           CellCase{"       12abc", -999.0F, true}),
                         [](const auto& p) {
                           return kestrune::test_names::numbered_case_name(p.index, p.param.field);
                         });

// A table whose header names one column for two configured locations (one
// added at the end): its rows hold one value, and the new column is missing
// without a note.
TEST(CellOfShortRow, RowOfAShorterHeaderStillReadsWholeNumbers) {
  TableLabel label;
  float values[2] = {0.0F, 0.0F};
  std::vector<std::size_t> unreadable;
  EXPECT_EQ(read_table_row("2024-01-01 01:00          40", row_length_needed(1), label, values, unreadable).fault,
            RowShape::Fault::None);
  EXPECT_EQ(values[0], 40.0F);
  EXPECT_EQ(values[1], -999.0F);  // beyond the record: missing
  EXPECT_TRUE(unreadable.empty());
}

}  // namespace
}  // namespace kestrune::test

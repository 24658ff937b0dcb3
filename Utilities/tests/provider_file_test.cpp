// SPDX-License-Identifier: Apache-2.0
// The provider hourly file through whole runs: records whose date or hour
// cannot be read, values a record does not give, hours beyond the table, a
// header without columns.
#include "Utilities/provider_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Utilities/tests/run_fixture.h"
#include "common/tests/test_names.h"

namespace kestrune::test {
namespace {

using ProviderFile = RunFixture;

// What the console shows between the last header line and the matching
// lines, for a run whose provider header is RIV1 LAK2 CRK3.
std::string status_lines(const std::string& console) {
  const std::string after = " last entry = CRK3        \n";
  const std::size_t from = console.find(after);
  const std::size_t to = console.find(" Looking for matching locations\n");
  if (from == std::string::npos || to == std::string::npos || to < from) return "(lines not found)";
  return console.substr(from + after.size(), to - from - after.size());
}

TEST_F(ProviderFile, EmptyFileEndsTheRunAtTheHeaderRead) {
  write_configuration();
  write("provider_hourly.txt", "");
  const RunOutcome outcome = run();
  EXPECT_TRUE(outcome.console.ends_with(" Opened :provider_hourly.txt" + blanks(41) + "\n"));
  EXPECT_EQ(outcome.errors, "kestrune: error 24: end of file during read, file provider_hourly.txt\n");
  EXPECT_EQ(outcome.status, 24);
  EXPECT_EQ(read("debug/missing QV data"), " opened            0 provider_hourly.txt" + blanks(40) + "\r\n  \r\n");
}

struct UnreadableDate {
  std::string record;
  std::string status_line;  // the one console line of the status reported
};

void PrintTo(const UnreadableDate& c, std::ostream* os) { *os << shown(c.record); }

class ProviderDateOrHour : public RunFixture, public ::testing::WithParamInterface<UnreadableDate> {};

// The record is passed over: no label and no values land anywhere, also not
// on the hour of the record before it; it is reported once.
TEST_P(ProviderDateOrHour, UnreadableRecordIsPassedOverAndReportedOnce) {
  const UnreadableDate& c = GetParam();
  write_configuration();
  write("provider_hourly.txt", "RIV1 LAK2 CRK3\n2024-01-01 03:00 5 5 5\n" + c.record + "\n2024-01-01 04:00 6 6 6\n");

  const RunOutcome outcome = run();

  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(status_lines(outcome.console), c.status_line + "\n Unreadable records: 1, line 3\n");
  EXPECT_EQ(read("runReport.txt"),
            " Kestr.exe - started\r\n Garbage in the hourlyc.txt file\r\n Kestrune.exe - normal ending\r\n");
  std::vector<std::string> table = placeholder_table(8784);
  table[3] = table_row("2024-01-01 03:00", {"5.000", "5.000", "5.000"});
  table[4] = table_row("2024-01-01 04:00", {"6.000", "6.000", "6.000"});
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

INSTANTIATE_TEST_SUITE_P(
    Records, ProviderDateOrHour,
    ::testing::Values(UnreadableDate{"2024-01-05 5:00 9 9 9", "          59"},   // hour 5:
                      UnreadableDate{"2024-01-05 xx:00 9 9 9", "          59"},  // hour xx
                      UnreadableDate{"2024-1-5 05:00 9 9 9", "          59"},    // month 1-
                      UnreadableDate{"ABCD-01-05 05:00 9 9 9", "          59"},  // year ABCD
                      UnreadableDate{"2024-01-x5 05:00 9 9 9", "          59"},  // day x5
                      UnreadableDate{"24-01-05 05:00 9 9 9", "          64"},    // year 24-0, not a plain integer
                      UnreadableDate{"2024-01-05,,9 9 9", "          -1"},       // no time token: two blanks
                      // Several parts fail: the first in the order year, month, day, hour counts.
                      UnreadableDate{"24-01-05 5:00 9 9 9", "          64"},
                      UnreadableDate{"2024-1-05,,9 9 9", "          59"},
                      // The record's own read failed as well: reported with that status only.
                      UnreadableDate{"2024-01-05 5:00 abc 9 9", "          59"},
                      UnreadableDate{"2024-1-5 05:00 9 2024-01-01 9", "          64"}),
    [](const auto& p) { return kestrune::test_names::numbered_case_name(p.index, p.param.record); });

struct PartialRecord {
  std::string name;
  std::string record;  // the record after 2024-01-01 02:00 7 8 9
  std::string row3;
  std::string row4;  // 2024-01-01 04:00 4 5 6 follows, unless the record above took it
  std::string status_lines;
};

void PrintTo(const PartialRecord& c, std::ostream* os) { *os << c.name; }

class ProviderValues : public RunFixture, public ::testing::WithParamInterface<PartialRecord> {};

// Values a record does not give are missing for that record: they never
// carry the record before it into another hour.
TEST_P(ProviderValues, NotReachedCountAsMissing) {
  const PartialRecord& c = GetParam();
  write_configuration();
  write("provider_hourly.txt", "RIV1 LAK2 CRK3\n2024-01-01 02:00 7 8 9\n" + c.record + "\n2024-01-01 04:00 4 5 6\n");

  const RunOutcome outcome = run();

  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(status_lines(outcome.console), c.status_lines);
  const std::vector<std::string> table = file_lines("table_2024.txt");
  ASSERT_EQ(table.size(), 8785U);
  EXPECT_EQ(table[2] + ";", table_row("2024-01-01 02:00", {"7.000", "8.000", "9.000"}) + ";");
  EXPECT_EQ(table[3] + ";", c.row3 + ";");
  EXPECT_EQ(table[4] + ";", c.row4 + ";");
}

const std::string row4_read = table_row("2024-01-01 04:00", {"4.000", "5.000", "6.000"});

INSTANTIATE_TEST_SUITE_P(
    Records, ProviderValues,
    ::testing::Values(PartialRecord{"NullValue", "2024-01-01 03:00 1,,3",
                                    table_row("2024-01-01 03:00", {"1.000", "-999.000", "3.000"}), row4_read, ""},
                      PartialRecord{"RepeatedNulls", "2024-01-01 03:00 1 2*",
                                    table_row("2024-01-01 03:00", {"1.000", "-999.000", "-999.000"}), row4_read, ""},
                      PartialRecord{"Slash", "2024-01-01 03:00 1 / 3",
                                    table_row("2024-01-01 03:00", {"1.000", "-999.000", "-999.000"}), row4_read, ""},
                      PartialRecord{"SyntaxError", "2024-01-01 03:00 1 x 3",
                                    table_row("2024-01-01 03:00", {"1.000", "-999.000", "-999.000"}), row4_read,
                                    "          59\n Unreadable records: 1, line 3\n"},
                      PartialRecord{"ConversionError", "2024-01-01 03:00 1 NONE 3",
                                    table_row("2024-01-01 03:00", {"1.000", "-999.000", "-999.000"}), row4_read,
                                    "          64\n Unreadable records: 1, line 3\n"},
                      // Too few values, and the next line begins with a date: the record
                      // ends short and is passed over (-1); the next record is read.
                      PartialRecord{"ShortRecord", "2024-01-01 03:00 1",
                                    placeholder + missing_field + missing_field + missing_field, row4_read,
                                    "          -1\n Unreadable records: 1, line 3\n"}),
    [](const ::testing::TestParamInfo<PartialRecord>& p) { return p.param.name; });

// In a year of 365 days, a table of 8784 rows holds the first day of the next
// year; records beyond the last row of the table are passed over and counted.
TEST_F(ProviderFile, HourBeyondTheLastRowIsPassedOver) {
  write_configuration();
  write("provider_hourly.txt",
        "RIV1 LAK2 CRK3\n"
        "2024-01-02 00:00 5 5 5\n"    // row 8784
        "2024-01-02 01:00 6 6 6\n"    // 8785
        "2099-06-01 12:00 7 7 7\n"    // far beyond
        "2024-01-01 24:00 8 8 8\n");  // row 8784 again: the later record wins
  std::vector<std::string> table = placeholder_table(8784);
  write("table_2024.txt", file_text(table));

  const RunOutcome outcome = run(std::string("2024"), "20230301");

  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(status_lines(outcome.console),
            " Records outside this year's table: 2 (first 2024-01-02 01:00, last 2099-06-01 12:00), lines 3, 4\n");
  EXPECT_EQ(read("runReport.txt"), " Kestr.exe - started\r\n Kestrune.exe - normal ending\r\n");
  table[8784] = table_row("2024-01-01 24:00", {"8.000", "8.000", "8.000"});
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

// Records outside the run year are never stored, and a plain one is passed
// over without converting its values; one with a value that cannot be read
// is still reported, whatever its year, and so is one cut short by a value
// too large for a float.
TEST_F(ProviderFile, RecordsOutsideTheYearAreStillReportedWhenUnreadable) {
  write_configuration();
  write("provider_hourly.txt",
        "RIV1 LAK2 CRK3\n"
        "2019-03-01 01:00 1.5 2.5 3.5\n"
        "2019-03-01 02:00 1.5 x 3.5\n"
        "2031-07-01 02:00 1.5 2.5 1234567890123456789012345678901234567890\n"
        "2019-03-01 03:00\t1.5  -2.5 3.5 trailing words\n"
        "2024-01-01 05:00 4.25 5.5 6\n");

  const RunOutcome outcome = run();

  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(status_lines(outcome.console),
            "          59\n          64\n"
            " Records outside this year's table: 2 (first 2019-03-01 01:00, last 2019-03-01 03:00), lines 2, 5\n"
            " Unreadable records: 2, lines 3, 4\n");
  EXPECT_EQ(read("runReport.txt"),
            " Kestr.exe - started\r\n Garbage in the hourlyc.txt file\r\n Garbage in the hourlyc.txt file\r\n"
            " Kestrune.exe - normal ending\r\n");
  std::vector<std::string> table = placeholder_table(8784);
  table[5] = table_row("2024-01-01 05:00", {"4.250", "5.500", "6.000"});
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

class ProviderWithoutColumns : public RunFixture, public ::testing::WithParamInterface<std::string> {};

// A header without any name: no data columns, a blank last entry, and the
// records still name the rows of their hours.
TEST_P(ProviderWithoutColumns, RunsOnWithABlankLastEntry) {
  write_configuration();
  write("provider_hourly.txt", GetParam() + "\n2024-01-01 05:00\n2024-01-01 06:00 7\n");

  const RunOutcome outcome = run();

  std::vector<std::string> console = opening_lines();
  append(console, hours_found_lines(8784));
  append(console, {" Input file: provider_hourly.txt" + blanks(41), " Opened :provider_hourly.txt" + blanks(41)});
  append(console, std::vector<std::string>(11, blanks(108)));
  append(console, {" Count the # of columns", " found            0  data columns", " last entry = " + blanks(12),
                   " Looking for matching locations", "     QVlocation   entry# gname entry",
                   " Configured locations without a provider column: RIV1 LAK2 CRK3"});
  append(console, closing_lines());
  EXPECT_TRUE(same_text(outcome.console, console_text(console)));
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(outcome.status, 0);
  std::vector<std::string> table = placeholder_table(8784);
  table[5] = table_row("2024-01-01 05:00", {"-999.000", "-999.000", "-999.000"});
  table[6] = table_row("2024-01-01 06:00", {"-999.000", "-999.000", "-999.000"});
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

INSTANTIATE_TEST_SUITE_P(Headers, ProviderWithoutColumns, ::testing::Values("", "   ", "/ RIV1 LAK2"),
                         [](const auto& p) { return kestrune::test_names::numbered_case_name(p.index, p.param); });

struct RecordCase {
  std::string name;
  std::string records;                                    // the data lines after the header RIV1 LAK2 CRK3 (line 1)
  std::vector<std::pair<std::size_t, std::string>> rows;  // rows of the table that change
  std::string status_lines;                               // the console between the header and the matching
  std::size_t garbage;                                    // garbage lines in the run report
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class ProviderRecords : public RunFixture, public ::testing::WithParamInterface<RecordCase> {};

// Each record lands on its own hour and columns, or is passed over and said.
TEST_P(ProviderRecords, LandOnTheirOwnHourOrAreReported) {
  const RecordCase& c = GetParam();
  write_configuration();
  write("provider_hourly.txt", "RIV1 LAK2 CRK3\n" + c.records);

  const RunOutcome outcome = run();

  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(status_lines(outcome.console), c.status_lines);
  std::string report = " Kestr.exe - started\r\n";
  for (std::size_t i = 0; i < c.garbage; ++i) report += " Garbage in the hourlyc.txt file\r\n";
  EXPECT_EQ(read("runReport.txt"), report + " Kestrune.exe - normal ending\r\n");
  std::vector<std::string> table = placeholder_table(8784);
  for (const auto& [k, row] : c.rows) table[k] = row;
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

const std::string none = placeholder + missing_field + missing_field + missing_field;
const std::string row2_read = table_row("2024-01-01 02:00", {"4.000", "5.000", "6.000"});
const std::string unreadable_line3 = "          -1\n Unreadable records: 1, line 3\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderRecords,
    ::testing::Values(
        // Short records end at the next line that begins with a date, or at the end of the file.
        RecordCase{"ShortRecordBeforeAComplete",
                   "2024-01-01 01:00 1.0 2.0\n2024-01-01 02:00 4 5 6\n",
                   {{2, row2_read}},
                   "          -1\n Unreadable records: 1, line 2\n",
                   1},
        RecordCase{"ShortRecordBeforeBlankLinesAndAComplete",
                   "2024-01-01 01:00 1.0 2.0\n\n  \t\n2024-01-01 02:00 4 5 6\n",
                   {{2, row2_read}},
                   "          -1\n Unreadable records: 1, line 2\n",
                   1},
        RecordCase{"ShortRecordAtTheEnd",
                   "2024-01-01 02:00 4 5 6\n2024-01-01 03:00 7\n",
                   {{2, row2_read}},
                   unreadable_line3,
                   1},
        RecordCase{"ShortRecordAtTheEndWithoutLineFeed",
                   "2024-01-01 02:00 4 5 6\n2024-01-01 03:00 7",
                   {{2, row2_read}},
                   unreadable_line3,
                   1},
        RecordCase{"BlankLinesAtTheEnd", "2024-01-01 02:00 4 5 6\n\n   \n", {{2, row2_read}}, "", 0},
        RecordCase{"ValueLineAfterACompleteRecord",
                   "2024-01-01 02:00 4 5 6\n7.5 8.5\n2024-01-01 03:00 1 2 3\n",
                   {{2, row2_read}, {3, table_row("2024-01-01 03:00", {"1.000", "2.000", "3.000"})}},
                   "          -1\n Unreadable records: 1, line 3\n",
                   1},
        // Values continued on lines that hold only values still make one record.
        RecordCase{"WrappedRecord",
                   "2024-01-01 01:00 1.5\n  2.5\n\n3.5\n2024-01-01 02:00 4 5 6\n",
                   {{1, table_row("2024-01-01 01:00", {"1.500", "2.500", "3.500"})}, {2, row2_read}},
                   "",
                   0},
        RecordCase{"WrappedRecordAtTheEnd", "2024-01-01 02:00 4 5\n6", {{2, row2_read}}, "", 0},
        // Neighbours that read as before.
        RecordCase{"Hour24",
                   "2024-01-01 24:00 1 2 3\n",
                   {{24, table_row("2024-01-01 24:00", {"1.000", "2.000", "3.000"})}},
                   "",
                   0},
        RecordCase{"MinutesAreIgnored",
                   "2024-01-01 05:30 1 2 3\n",
                   {{5, table_row("2024-01-01 05:00", {"1.000", "2.000", "3.000"})}},
                   "",
                   0},
        RecordCase{"ExtraValues",
                   "2024-01-01 05:00 1 2 3 4 5\n",
                   {{5, table_row("2024-01-01 05:00", {"1.000", "2.000", "3.000"})}},
                   "",
                   0},
        RecordCase{"ZeroNegativeAndMissing",
                   "2024-01-01 05:00 0 -3.5 -999\n",
                   {{5, table_row("2024-01-01 05:00", {"-999.000", "-999.000", "-999.000"})}},
                   "",
                   0},
        RecordCase{"LeapDay",
                   "2024-02-29 05:00 1 2 3\n",
                   {{1421, table_row("2024-02-29 05:00", {"1.000", "2.000", "3.000"})}},
                   "",
                   0},
        // Impossible dates and hours land nowhere and are reported.
        RecordCase{"February30",
                   "2024-02-30 05:00 1 2 3\n2024-03-01 05:00 4 5 6\n",
                   {{1445, table_row("2024-03-01 05:00", {"4.000", "5.000", "6.000"})}},
                   "          64\n Records with an impossible date or hour: 1, line 2\n",
                   1},
        RecordCase{"ImpossibleParts",
                   "2024-13-01 05:00 1 2 3\n2024-01-00 05:00 1 2 3\n2024-01-07 -1:00 1 2 3\n"
                   "2024-01-07 25:00 1 2 3\n2023-02-29 05:00 1 2 3\n2024-00-07 05:00 1 2 3\n",
                   {},
                   "          64\n          64\n          64\n          64\n          64\n          64\n"
                   " Records with an impossible date or hour: 6, lines 2, 3, 4, 5, 6, ...\n",
                   6},
        // Values the table cannot hold are missing and counted; those just below the limit are kept.
        RecordCase{"F12.3Limit",
                   "2024-01-01 05:00 99999992 99999999.9 123456789.0\n",
                   {{5, table_row("2024-01-01 05:00", {"99999992.000", "-999.000", "-999.000"})}},
                   " Values not finite or too large for the table, taken as missing: 2, line 2\n",
                   0},
        RecordCase{"NegativeF12.3Limit",
                   "2024-01-01 05:00 -9999999 -10000000 1\n",
                   {{5, table_row("2024-01-01 05:00", {"-999.000", "-999.000", "1.000"})}},
                   " Values not finite or too large for the table, taken as missing: 1, line 2\n",
                   0},
        RecordCase{"NotFinite",
                   "2024-01-01 05:00 NaN +Inf 7\n2024-01-01 06:00 -Inf 1 2\n",
                   {{5, table_row("2024-01-01 05:00", {"-999.000", "-999.000", "7.000"})},
                    {6, table_row("2024-01-01 06:00", {"-999.000", "1.000", "2.000"})}},
                   " Values not finite or too large for the table, taken as missing: 3, lines 2, 3\n",
                   0},
        // Lines are shown once each, the first five; "..." only when more lines held such values.
        RecordCase{"UnheldValuesOnFiveLines",
                   "2024-01-01 01:00 NaN NaN 1\n2024-01-01 02:00 NaN NaN 1\n2024-01-01 03:00 NaN NaN 1\n"
                   "2024-01-01 04:00 NaN NaN 1\n2024-01-01 05:00 NaN NaN 1\n",
                   {{1, table_row("2024-01-01 01:00", {"-999.000", "-999.000", "1.000"})},
                    {2, table_row("2024-01-01 02:00", {"-999.000", "-999.000", "1.000"})},
                    {3, table_row("2024-01-01 03:00", {"-999.000", "-999.000", "1.000"})},
                    {4, table_row("2024-01-01 04:00", {"-999.000", "-999.000", "1.000"})},
                    {5, table_row("2024-01-01 05:00", {"-999.000", "-999.000", "1.000"})}},
                   " Values not finite or too large for the table, taken as missing: 10, lines 2, 3, 4, 5, 6\n",
                   0},
        RecordCase{"UnheldValuesOnSixLines",
                   "2024-01-01 01:00 NaN 1 1\n2024-01-01 02:00 NaN 1 1\n2024-01-01 03:00 NaN 1 1\n"
                   "2024-01-01 04:00 NaN 1 1\n2024-01-01 05:00 NaN 1 1\n2024-01-01 06:00 NaN 1 1\n",
                   {{1, table_row("2024-01-01 01:00", {"-999.000", "1.000", "1.000"})},
                    {2, table_row("2024-01-01 02:00", {"-999.000", "1.000", "1.000"})},
                    {3, table_row("2024-01-01 03:00", {"-999.000", "1.000", "1.000"})},
                    {4, table_row("2024-01-01 04:00", {"-999.000", "1.000", "1.000"})},
                    {5, table_row("2024-01-01 05:00", {"-999.000", "1.000", "1.000"})},
                    {6, table_row("2024-01-01 06:00", {"-999.000", "1.000", "1.000"})}},
                   " Values not finite or too large for the table, taken as missing: 6, lines 2, 3, 4, 5, 6, ...\n",
                   0},
        // 1E39 does not read as a float (64): reported, stored as read, and its infinity missing.
        RecordCase{"BeyondFloat",
                   "2024-01-01 05:00 1 1E39 3\n",
                   {{5, table_row("2024-01-01 05:00", {"1.000", "-999.000", "-999.000"})}},
                   "          64\n Unreadable records: 1, line 2\n"
                   " Values not finite or too large for the table, taken as missing: 1, line 2\n",
                   1},
        // Records of other years: passed over, counted with their first and last hour.
        RecordCase{"OtherYears",
                   "2023-12-31 22:00 1 2 3\n2023-12-31 23:00 1 2 3\n2024-01-01 00:00 1 2 3\n"
                   "2024-01-01 01:00 4 5 6\n2025-01-01 01:00 1 2 3\n",
                   {{1, table_row("2024-01-01 01:00", {"4.000", "5.000", "6.000"})}},
                   " Records outside this year's table: 4 (first 2023-12-31 22:00, last 2025-01-01 01:00),"
                   " lines 2, 3, 4, 6\n",
                   0},
        RecordCase{"OneOtherYear",
                   "2023-12-31 22:00 1 2 3\n",
                   {},
                   " Records outside this year's table: 1 (2023-12-31 22:00), line 2\n",
                   0}),
    [](const ::testing::TestParamInfo<RecordCase>& p) {
      std::string name = p.param.name;
      std::erase(name, '.');
      return name;
    });

// A header that also names the date and time gives two columns more than
// the records hold: every record runs short and is reported, none lands on
// another's hour or column.
TEST_F(ProviderFile, HeaderNamingDateAndTimeShiftsNothing) {
  write_configuration();
  write("provider_hourly.txt", "Date Time RIV1 LAK2 CRK3\n2024-01-01 01:00 1 2 3\n2024-01-01 02:00 4 5 6\n");

  const RunOutcome outcome = run();

  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(status_lines(outcome.console), "          -1\n          -1\n Unreadable records: 2, lines 2, 3\n");
  EXPECT_EQ(read("runReport.txt"),
            " Kestr.exe - started\r\n Garbage in the hourlyc.txt file\r\n Garbage in the hourlyc.txt file\r\n"
            " Kestrune.exe - normal ending\r\n");
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(placeholder_table(8784))));
}

// A header cut short by a slash names no configured location: the run says
// which locations no column feeds.
TEST_F(ProviderFile, LocationsWithoutAColumnAreNamed) {
  write_configuration();
  write("provider_hourly.txt", "Q(m3/s) RIV1 LAK2 CRK3\n2024-01-01 01:00 1 2 3 4\n");

  const RunOutcome outcome = run();

  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.console.find(" Looking for matching locations\n"
                                 "     QVlocation   entry# gname entry\n"
                                 " Configured locations without a provider column: RIV1 LAK2 CRK3\n \n"),
            std::string::npos)
      << outcome.console;
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text([] {
                          std::vector<std::string> table = placeholder_table(8784);
                          table[1] = table_row("2024-01-01 01:00", {"-999.000", "-999.000", "-999.000"});
                          return table;
                        }())));
}

}  // namespace
}  // namespace kestrune::test

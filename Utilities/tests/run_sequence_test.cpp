// SPDX-License-Identifier: Apache-2.0
// Whole runs: the console of a complete run in order, a second run over the
// table the first one left, and the stops that end a run early.
#include "Utilities/run_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utilities/tests/run_fixture.h"

namespace kestrune::test {
namespace {

using RunSequence = RunFixture;

// The missing-data file after a run that opened provider_hourly.txt: the
// "opened " record over two lines, then the header entries.
std::vector<std::string> missing_data_lines(const std::vector<std::string>& tokens) {
  // The name is padded to 60 characters, as in the "Opened :" console line. The 19 of the name and
  // 40 blanks end the first line, and the 60th character falls on the second, after that line's
  // leading blank.
  std::vector<std::string> lines{" opened            0 provider_hourly.txt" + blanks(40), "  "};
  const auto header = header_lines(tokens);
  // The console and this file share the eleven rows of header entries; the column count and the
  // lines after it go to the console alone. A header of three names still gives eleven rows, the
  // unused entries being blanks.
  lines.insert(lines.end(), header.begin(), header.begin() + 11);
  return lines;
}

TEST_F(RunSequence, CreatesTheTableThenLoadsAndMergesIntoItOnTheNextRun) {
  write_configuration();
  // Left over from an earlier run: the first line written replaces it all.
  write("debug/missing QV data", "stale line 1\r\nstale line 2\r\n" + file_text(std::vector<std::string>(20, "x")));
  write("provider_hourly.txt",
        "RIV1 OTHR CRK3\r\n"
        "2024-01-01 01:00 12.5 7 0.0\r\n"
        "2024-01-02 00:00 3 4 5.5\r\n"
        "2024-01-19 13:00 1.25 2 -5\r\n"
        "2024-01-01 00:00 99 99 99\r\n"
        "2025-01-01 00:00 8 8 8\r\n");

  const RunOutcome first = run();

  std::vector<std::string> console = opening_lines();
  // 2024 is a leap year: 366 days of 24 hours make 8784 rows.
  append(console, hours_found_lines(8784));
  append(console, {" Input file: provider_hourly.txt" + blanks(41), " Opened :provider_hourly.txt" + blanks(41)});
  append(console, header_lines({"RIV1", "OTHR", "CRK3"}));
  // QVlocation is the position in the configuration and entry# the provider column. CRK3 is third
  // in both, and location 2, LAK2, has no column, so it is listed as unmatched instead.
  append(console,
         {" Records outside this year's table: 1 (2024-01-01 00:00), line 5", " Looking for matching locations",
          "     QVlocation   entry# gname entry", "           1           1 RIV1  RIV1        ",
          "           3           3 CRK3  CRK3        ", " Configured locations without a provider column: LAK2"});
  append(console, closing_lines());
  EXPECT_TRUE(same_text(first.console, console_text(console)));
  EXPECT_EQ(first.errors, "");
  EXPECT_EQ(first.status, 0);

  // Element k is hour k of the year, since the header takes element 0: 19 January 13:00 is 18 * 24
  // + 13 = 445. Rows that no record names keep the placeholder label.
  std::vector<std::string> table = placeholder_table(8784);
  table[1] = table_row("2024-01-01 01:00", {"12.500", "-999.000", "-999.000"});  // 0.0 is not taken
  table[24] = table_row("2024-01-02 00:00", {"3.000", "-999.000", "5.500"});
  // The -5 for CRK3 is not taken, so its field stays missing although the row now has its date.
  table[445] = table_row("2024-01-19 13:00", {"1.250", "-999.000", "-999.000"});
  table[8784] = table_row("2025-01-01 00:00", {"8.000", "-999.000", "8.000"});
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
  EXPECT_EQ(read("runReport.txt"), started + ended);
  EXPECT_TRUE(same_text(read("debug/missing QV data"), file_text(missing_data_lines({"RIV1", "OTHR", "CRK3"}))));
  // Two lines of the "opened" record and eleven of header entries; reading them through file_lines
  // also checks each line end.
  EXPECT_EQ(file_lines("debug/missing QV data").size(), 13U);

  // The next run loads that table; the provider names RIV1 twice (the later
  // column wins) and holds one record that cannot be read.
  write("provider_hourly.txt",
        "CRK3 RIV1 LAK2 RIV1\n"
        "2024-01-01 01:00 -1 0 4 -999\n"
        "2024-01-03 05:00 abc 1 2 3\n"
        "2024-01-02 00:00 9 9 9 9.75\n");

  const RunOutcome second = run();

  console = opening_lines();
  append(console, loaded_table_lines(8784));
  append(console, {" Input file: provider_hourly.txt" + blanks(41), " Opened :provider_hourly.txt" + blanks(41)});
  append(console, header_lines({"CRK3", "RIV1", "LAK2", "RIV1"}));
  // Matches are listed by location, then by column, so RIV1 appears twice, for columns 2 and 4,
  // before LAK2 and CRK3.
  append(console, {"          59", " Unreadable records: 1, line 3", " Looking for matching locations",
                   "     QVlocation   entry# gname entry", "           1           2 RIV1  RIV1        ",
                   "           1           4 RIV1  RIV1        ", "           2           3 LAK2  LAK2        ",
                   "           3           1 CRK3  CRK3        "});
  append(console, closing_lines());
  EXPECT_TRUE(same_text(second.console, console_text(console)));
  EXPECT_EQ(second.errors, "");
  EXPECT_EQ(second.status, 0);

  // RIV1 gets 0 and -999 here, neither of them taken, so the 12.5 loaded from the first run stays.
  // A rejected value never erases a stored one.
  table[1] = table_row("2024-01-01 01:00", {"12.500", "4.000", "-999.000"});  // -999 and -1 are not taken
  // Column 4 overrides column 2 for RIV1, 9.75 over 9, and the new CRK3 value replaces the 5.5 of
  // the first run.
  table[24] = table_row("2024-01-02 00:00", {"9.750", "9.000", "9.000"});
  // Row 2 * 24 + 5 = 53. The label is written, but one bad field discards the whole record,
  // including its readable 1, 2 and 3.
  table[53] = table_row("2024-01-03 05:00", {"-999.000", "-999.000", "-999.000"});  // the unreadable record
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
  // Each run appends to the report. An unreadable record adds a line between start and end, yet
  // the run still ends normally with status 0.
  EXPECT_EQ(read("runReport.txt"), started + ended + started + " Garbage in the hourlyc.txt file\r\n" + ended);
  EXPECT_TRUE(
      same_text(read("debug/missing QV data"), file_text(missing_data_lines({"CRK3", "RIV1", "LAK2", "RIV1"}))));
}

// Seven locations: the names line holds all seven, and the "Locations"
// record of the closing summary takes two lines, six pairs on the first.
TEST_F(RunSequence, SevenLocationsSplitTheClosingRecordAfterSixPairs) {
  const std::vector<std::string> names = {"A001", "A002", "A003", "A004", "A005", "A006", "A7"};
  write("2024_Kestrune.cfg", configuration("provider_hourly.txt", "table_2024.txt", names));
  write("provider_hourly.txt", "A7\n2024-01-01 01:00 2.5\n");

  const RunOutcome outcome = run();

  EXPECT_EQ(outcome.status, 0);
  std::vector<std::string> closing = closing_lines();
  // Six pairs of 13 characters and the leading blank make 79; a seventh would make 92. The rest
  // goes on its own line, ahead of the blank line that follows the record, with A7 padded to four
  // characters.
  closing[3] = " LocationsA001LocationsA002LocationsA003LocationsA004LocationsA005LocationsA006";
  closing.insert(closing.begin() + 4, " LocationsA7  ");
  EXPECT_TRUE(
      outcome.console.ends_with(" Looking for matching locations\n     QVlocation   entry# gname entry\n"
                                "           7           1 A7    A7          \n"
                                " Configured locations without a provider column: A001 A002 A003 A004 A005 A006\n" +
                                console_text(closing)))
      << outcome.console;
  // Each name is padded to four characters and then set in a field of ten, so A7 ends in two
  // blanks.
  EXPECT_NE(outcome.console.find("\nNames:    "
                                 "      A001      A002      A003      A004      A005      A006"
                                 "      A7  \n"),
            std::string::npos);
  std::vector<std::string> table = placeholder_table(8784, names);
  table[1] =
      table_row("2024-01-01 01:00", {"-999.000", "-999.000", "-999.000", "-999.000", "-999.000", "-999.000", "2.500"});
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

TEST_F(RunSequence, MissingProviderFileStopsWith99999AndLeavesTheTable) {
  write_configuration();
  // Two rows stand in for a table shorter than the year; the run reports the missing hours but,
  // stopping at the provider file, adds no rows.
  const std::string old_table = file_text({table_header(), table_row("2024-01-01 01:00", {"1.000", "2.000", "3.000"}),
                                           table_row("2024-01-01 02:00", {"4.000", "5.000", "6.000"})});
  write("table_2024.txt", old_table);
  // This text must survive, because the file's old content is replaced only at the first line
  // written, and this run stops before writing one.
  write("debug/missing QV data", "from the previous run\r\n");

  const RunOutcome outcome = run();

  std::vector<std::string> console = opening_lines();
  append(console, loaded_table_lines(2));
  append(console, {" missing hours in the file!", " add blank lines", " run this program twice!!!!",
                   " Input file: provider_hourly.txt" + blanks(41), "  input file #           0  not found"});
  EXPECT_TRUE(same_text(outcome.console, console_text(console)));
  EXPECT_EQ(outcome.errors,
            "kestrune: the provider file provider_hourly.txt is not there (No such file or directory); line 2 of "
            "2024_Kestrune.cfg names it: put the provider's file there, or correct its name on that line\n99999\n");
  EXPECT_EQ(outcome.status, 99999);
  EXPECT_EQ(read("table_2024.txt"), old_table);
  // Without the ending line, the report shows that the run did not finish.
  EXPECT_EQ(read("runReport.txt"), started);
  EXPECT_EQ(read("debug/missing QV data"), "from the previous run\r\n");
}

TEST_F(RunSequence, MissingProviderFileKeepsTheTableThisRunCreated) {
  write_configuration();
  const RunOutcome outcome = run();
  EXPECT_EQ(outcome.status, 99999);
  // The table is created before the provider file is looked for, so the stop leaves a full year of
  // placeholder rows.
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(placeholder_table(8784))));
  // Opened by this run and never written: it exists and is empty.
  EXPECT_TRUE(fs::exists(at("debug/missing QV data")));
  // read gives an empty string for an absent file too, so the existence check above is needed as
  // well.
  EXPECT_EQ(read("debug/missing QV data"), "");
}

TEST_F(RunSequence, ProviderFileThatCannotBeOpenedStopsWithError30AndTheReason) {
  write_configuration();
  // A directory under the provider's name exists but cannot be read as a file, which leads to
  // error 30 rather than the 99999 of an absent file.
  fs::create_directory(at("provider_hourly.txt"));

  const RunOutcome outcome = run();

  std::vector<std::string> console = opening_lines();
  append(console, hours_found_lines(8784));
  append(console, {" Input file: provider_hourly.txt" + blanks(41), " Problems opening ",
                   " provider_hourly.txt" + blanks(60), " " + blanks(49)});
  EXPECT_TRUE(same_text(outcome.console, console_text(console)));
  EXPECT_EQ(outcome.errors, "kestrune: error 30: open failure (Is a directory), file provider_hourly.txt\n");
  EXPECT_EQ(outcome.status, 30);
  EXPECT_EQ(read("runReport.txt"), started);
  EXPECT_EQ(read("debug/missing QV data"), "");
}

}  // namespace
}  // namespace kestrune::test

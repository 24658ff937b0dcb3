// SPDX-License-Identifier: Apache-2.0
// kestrune --revert CHANGES as whole runs: a merge taken back cell by cell,
// never a cell a later run wrote; the same checks as a merge, and a changes
// file that does not fit stops the run before anything is written.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Utilities/run_sequence.h"
#include "Utilities/tests/run_fixture.h"

#ifndef _WIN32
#include "textrecords/tests/file_size_cap.h"
#endif

namespace kestrune::test {
namespace {

class Revert : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    write_configuration();
    write("table_2024.txt", file_text(original_table()));
  }

  // A table of 2024 with values on its first rows, and the rows the merge
  // below names labelled with their hours, as earlier runs leave them.
  static std::vector<std::string> original_table() {
    std::vector<std::string> rows = placeholder_table(8784);
    rows[1] = table_row("2024-01-01 01:00", {"1.000", "2.000", "-999.000"});
    rows[2] = table_row("2024-01-01 02:00", {"1.500", "-999.000", "3.250"});
    rows[1493] = table_row("2024-03-03 05:00", {"-999.000", "-999.000", "-999.000"});
    rows[8784] = table_row("2025-01-01 00:00", {"-999.000", "-999.000", "-999.000"});
    return rows;
  }

  // The merge whose changes are to be taken back: fills and replaces cells
  // of the first two rows and fills rows 1493 and 8784.
  RunOutcome bad_merge(std::string changes = "bad.csv") {
    write("provider_hourly.txt",
          "RIV1 LAK2 CRK3\n"
          "2024-01-01 01:00 9.5 2 7\n"
          "2024-01-01 02:00 1.5 8.25 -999\n"
          "2024-03-03 05:00 4 -1 5\n"
          "2025-01-01 00:00 6 6 6\n");
    return merge(std::move(changes));
  }

  RunOutcome merge(std::optional<std::string> changes) const { return run_with(false, std::move(changes)); }

  RunOutcome revert(std::string from, bool dry_run = false, std::optional<std::string> changes = std::nullopt,
                    std::optional<std::int32_t> year = std::nullopt, std::string today = "20240119") const {
    std::ostringstream console;
    std::ostringstream errors;
    const RunEnvironment environment{dir_,    std::string("2024"), std::move(today), console, errors, year,
                                     dry_run, std::move(changes),  std::move(from)};
    const std::int32_t status = run_kestrune(environment);
    return {status, console.str(), errors.str()};
  }
};

// The console of a revert up to its own lines: the configuration and the
// table's load, as a merge shows them.
std::vector<std::string> revert_opening_lines() {
  std::vector<std::string> lines = opening_lines();
  append(lines, loaded_table_lines(8784));
  return lines;
}

TEST_F(Revert, TakesBackAMergeByteForByte) {
  const std::string before = read("table_2024.txt");
  ASSERT_EQ(bad_merge().status, 0);
  ASSERT_TRUE(same_text(
      read("bad.csv"),
      file_text({"time,location,old,new", "2024-01-01T01:00,RIV1,1.000,9.500", "2024-01-01T01:00,CRK3,,7.000",
                 "2024-01-01T02:00,LAK2,,8.250", "2024-03-03T05:00,RIV1,,4.000", "2024-03-03T05:00,CRK3,,5.000",
                 "2025-01-01T00:00,RIV1,,6.000", "2025-01-01T00:00,LAK2,,6.000", "2025-01-01T00:00,CRK3,,6.000"})));
  ASSERT_NE(read("table_2024.txt"), before);
  const std::string report = read("runReport.txt");
  write("debug/missing QV data", "from an earlier run\r\n");

  const RunOutcome outcome = revert("bad.csv");

  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_TRUE(same_text(read("table_2024.txt"), before));
  std::vector<std::string> console = revert_opening_lines();
  append(console, {" Revert of bad.csv: put back in table_2024.txt, per location:",
                   " RIV1: 3 put back, 0 left as they are, first put back 2024-01-01T01:00, last 2025-01-01T00:00",
                   " LAK2: 2 put back, 0 left as they are, first put back 2024-01-01T02:00, last 2025-01-01T00:00",
                   " CRK3: 3 put back, 0 left as they are, first put back 2024-01-01T01:00, last 2025-01-01T00:00"});
  append(console, closing_lines());
  EXPECT_TRUE(same_text(outcome.console, console_text(console)));
  EXPECT_EQ(read("runReport.txt"), report + started + " Revert of bad.csv: 8 cells put back, 0 left\r\n" + ended);
  // A revert reads no provider file and leaves the missing-data file alone.
  fs::remove(at("provider_hourly.txt"));
  EXPECT_EQ(revert("bad.csv").status, 3);
  EXPECT_EQ(read("debug/missing QV data"), "from an earlier run\r\n");
  EXPECT_TRUE(same_text(read("table_2024.txt"), before));
}

// A later merge replaced some of the cells again: they keep the later value
// and are reported, the others are put back, and the status says the revert
// was partial.  A dry run says the same and writes nothing.
TEST_F(Revert, LeavesWhatALaterRunWroteAndSaysSo) {
  ASSERT_EQ(bad_merge().status, 0);
  write("provider_hourly.txt",
        "RIV1 LAK2 CRK3\n"
        "2024-01-01 01:00 -999 -999 7.5\n"     // CRK3 again: kept
        "2024-01-01 02:00 -999 8.25 -999\n"    // LAK2 the same value: taken back all the same
        "2024-03-03 05:00 4.0001 -999 -999\n"  // written as the bad merge wrote it: taken back
        "2024-06-01 01:00 11 -999 -999\n"      // a cell the bad merge did not touch
        "2025-01-01 00:00 -999 12 -999\n");    // LAK2 again: kept
  ASSERT_EQ(merge(std::nullopt).status, 0);
  // A person mends the table by hand, as the table writes values.
  std::string edited = read("table_2024.txt");
  const std::string by_hand = table_row("2024-03-03 05:00", {"4.000", "-999.000", "5.000"});
  const std::size_t at_row = edited.find(by_hand);
  ASSERT_NE(at_row, std::string::npos);
  edited.replace(at_row, by_hand.size(), table_row("2024-03-03 05:00", {"4.000", "-999.000", "5.5"}));
  write("table_2024.txt", edited);

  const auto before = snapshot();
  const RunOutcome dry = revert("bad.csv", true);
  EXPECT_EQ(snapshot(), before);
  const RunOutcome real = revert("bad.csv");

  const std::vector<std::string> summary = {
      " RIV1: 3 put back, 0 left as they are, first put back 2024-01-01T01:00, last 2025-01-01T00:00",
      " LAK2: 1 put back, 1 left as they are, first put back 2024-01-01T02:00, last 2024-01-01T02:00",
      " CRK3: 1 put back, 2 left as they are, first put back 2025-01-01T00:00, last 2025-01-01T00:00",
      " Cells left as a later run or a person wrote them: 3; 2024-01-01T01:00 CRK3: table holds 7.500, the changes "
      "file says 7.000; 2024-03-03T05:00 CRK3: table holds 5.500, the changes file says 5.000; 2025-01-01T00:00 "
      "LAK2: table holds 12.000, the changes file says 6.000"};
  EXPECT_EQ(real.status, 3);
  EXPECT_EQ(real.errors, "");
  std::vector<std::string> console = revert_opening_lines();
  console.push_back(" Revert of bad.csv: put back in table_2024.txt, per location:");
  append(console, summary);
  append(console, closing_lines());
  EXPECT_TRUE(same_text(real.console, console_text(console)));
  EXPECT_EQ(dry.status, 3);
  EXPECT_EQ(dry.errors, "");
  console = revert_opening_lines();
  console.push_back(
      " Dry run: nothing was written.  The revert of bad.csv would put back in table_2024.txt, per location:");
  append(console, summary);
  EXPECT_TRUE(same_text(dry.console, console_text(console)));

  std::vector<std::string> table = original_table();
  table[1] = table_row("2024-01-01 01:00", {"1.000", "2.000", "7.500"});
  table[1493] = table_row("2024-03-03 05:00", {"-999.000", "-999.000", "5.500"});
  table[3649] = table_row("2024-06-01 01:00", {"11.000", "-999.000", "-999.000"});
  table[8784] = table_row("2025-01-01 00:00", {"-999.000", "12.000", "-999.000"});
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
  EXPECT_TRUE(read("runReport.txt").ends_with(started + " Revert of bad.csv: 5 cells put back, 3 left\r\n" + ended));
}

// A revert records its own changes, and reverting those gives back the
// table the first merge left.
TEST_F(Revert, ARevertCanItselfBeReverted) {
  ASSERT_EQ(bad_merge().status, 0);
  const std::string merged = read("table_2024.txt");

  const RunOutcome first = revert("bad.csv", false, std::string("undo.csv"));
  ASSERT_EQ(first.status, 0) << first.errors;
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(original_table())));
  EXPECT_TRUE(same_text(
      read("undo.csv"),
      file_text({"time,location,old,new", "2024-01-01T01:00,RIV1,9.500,1.000", "2024-01-01T01:00,CRK3,7.000,-999.000",
                 "2024-01-01T02:00,LAK2,8.250,-999.000", "2024-03-03T05:00,RIV1,4.000,-999.000",
                 "2024-03-03T05:00,CRK3,5.000,-999.000", "2025-01-01T00:00,RIV1,6.000,-999.000",
                 "2025-01-01T00:00,LAK2,6.000,-999.000", "2025-01-01T00:00,CRK3,6.000,-999.000"})));

  const RunOutcome second = revert("undo.csv");
  EXPECT_EQ(second.status, 0) << second.errors;
  EXPECT_TRUE(same_text(read("table_2024.txt"), merged));
}

// --year takes back a merge into last year's table, after New Year.
TEST_F(Revert, TakesBackAMergeIntoTheTableOfYear) {
  std::vector<std::string> rows = placeholder_table(8760);
  rows[8759] = table_row("2023-12-31 23:00", {"-999.000", "-999.000", "-999.000"});
  rows[8760] = table_row("2024-01-01 00:00", {"2.000", "-999.000", "-999.000"});
  const std::string last_year = file_text(rows);
  write("table_2024.txt", last_year);
  write("provider_hourly.txt", "RIV1 LAK2\n2023-12-31 23:00 5 6\n2024-01-01 00:00 3 4\n");
  std::ostringstream console;
  std::ostringstream errors;
  const RunEnvironment merge_2023{dir_,  std::string("2024"),    "20240102", console, errors, 2023,
                                  false, std::string("late.csv")};
  ASSERT_EQ(run_kestrune(merge_2023), 0) << errors.str();
  ASSERT_NE(read("table_2024.txt"), last_year);

  // Without --year the run is for 2024, and the table is not 2024's.
  const RunOutcome this_year = revert("late.csv", false, std::nullopt, std::nullopt, "20240102");
  EXPECT_EQ(this_year.status, 65);
  const RunOutcome outcome = revert("late.csv", false, std::nullopt, 2023, "20240102");
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_TRUE(same_text(read("table_2024.txt"), last_year));
}

// The changes file holds values, not row labels: a row the merge named for
// the first time keeps the label of its own hour, which any run naming that
// hour gives it, while its cells go back to what they held.
TEST_F(Revert, PutsBackValuesAndLeavesTheLabelsOfTheirHours) {
  write("provider_hourly.txt", "RIV1\n2024-01-01 03:00 4\n");
  ASSERT_EQ(merge(std::string("new_row.csv")).status, 0);

  EXPECT_EQ(revert("new_row.csv").status, 0);

  std::vector<std::string> table = original_table();
  table[3] = table_row("2024-01-01 03:00", {"-999.000", "-999.000", "-999.000"});
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

struct DamageCase {
  const char* what;
  const char* changes;  // the changes file
  const char* message;  // the error stream
};

class DamagedChanges : public Revert, public ::testing::WithParamInterface<DamageCase> {};

// A changes file that does not fit stops the run with status 65 before
// anything but the run report's start line is written.
TEST_P(DamagedChanges, StopTheRevertWithTheTableUntouched) {
  const DamageCase& c = GetParam();
  ASSERT_EQ(bad_merge().status, 0);
  write("bad.csv", c.changes);
  const auto before = snapshot();

  for (const bool dry_run : {true, false}) {
    const RunOutcome outcome = revert("bad.csv", dry_run);
    EXPECT_EQ(outcome.status, 65) << c.what;
    EXPECT_EQ(outcome.errors, std::string(c.message) + "\n") << c.what;
    EXPECT_TRUE(same_text(outcome.console, console_text(revert_opening_lines()))) << c.what;
  }
  auto after = snapshot();
  EXPECT_EQ(after["runReport.txt"], before.at("runReport.txt") + started) << c.what;
  after["runReport.txt"] = before.at("runReport.txt");
  EXPECT_EQ(after, before) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedChanges,
    ::testing::Values(
        DamageCase{"a bad heading", "time,loc,old,new\r\n2024-01-01T01:00,RIV1,1.000,9.500\r\n",
                   "kestrune: bad.csv line 1: the heading is not time,location,old,new: this is no changes file of "
                   "kestrune"},
        DamageCase{"a time outside the year",
                   "time,location,old,new\r\n2024-01-01T01:00,RIV1,1.000,9.500\r\n2023-12-31T23:00,RIV1,,1.000\r\n",
                   "kestrune: bad.csv line 3: 2023-12-31T23:00 is not an hour of the 2024 table in table_2024.txt; "
                   "revert a changes file with the --year of the run that wrote it"},
        DamageCase{"an unknown location",
                   "time,location,old,new\r\n2024-01-01T01:00,RIV1,1.000,9.500\r\n2024-01-01T01:00,WEIR,,7.000\r\n",
                   "kestrune: bad.csv line 3: location 'WEIR' is none of the locations 2024_Kestrune.cfg configures "
                   "for table_2024.txt"},
        DamageCase{"a value too wide",
                   "time,location,old,new\r\n2024-01-01T01:00,RIV1,1.000,9.500\r\n2024-01-01T01:00,CRK3,,"
                   "123456789.000\r\n",
                   "kestrune: bad.csv line 3: the new value '123456789.000' is no value the table can hold (a number "
                   "above -10000000 and below 100000000, or empty where the cell is missing)"}));

// What a revert needs and is refused: its changes file, a table to put back
// into, a --changes file of its own, and a table the configuration and the
// year fit, as a merge is.
TEST_F(Revert, IsRefusedWhatAMergeIsRefusedAndWhatItCannotRead) {
  ASSERT_EQ(bad_merge().status, 0);
  const std::string merged = read("table_2024.txt");

  const RunOutcome missing = revert("none.csv");
  EXPECT_EQ(missing.status, 29);
  EXPECT_EQ(missing.errors, "kestrune: error 29: file not found, file none.csv\n");

  const RunOutcome same_file = revert("bad.csv", false, std::string("./bad.csv"));
  EXPECT_EQ(same_file.status, 65);
  EXPECT_EQ(same_file.errors,
            "kestrune: --changes names bad.csv, the changes file this run reverts; give the revert's own changes a "
            "file name of their own\n");
  const RunOutcome over_table = revert("bad.csv", false, std::string("table_2024.txt"));
  EXPECT_EQ(over_table.status, 65);
  EXPECT_EQ(read("table_2024.txt"), merged);

  write("2024_Kestrune.cfg", configuration("provider_hourly.txt", "table_2024.txt", {"RIV1", "CRK3", "LAK2"}));
  const RunOutcome reordered = revert("bad.csv");
  EXPECT_EQ(reordered.status, 65);
  EXPECT_EQ(read("table_2024.txt"), merged);
  write_configuration();

  fs::rename(at("table_2024.txt"), at("elsewhere.txt"));
  const RunOutcome no_table = revert("bad.csv");
  EXPECT_EQ(no_table.status, 30);
  EXPECT_EQ(no_table.errors,
            "kestrune: error 30: open failure (No such file or directory), file table_2024.txt\n"
            "Program aborted @ 42\n");
  EXPECT_FALSE(fs::exists(at("table_2024.txt")));
}

#ifndef _WIN32
// The table's rewrite fails part way (a file size limit, as on a full
// disk): the merged table stays as it was, no record of the revert's changes
// is written and the run report has no revert line.
TEST_F(Revert, AFailedRewriteLeavesTheTableAndWritesNoChanges) {
  ASSERT_EQ(bad_merge().status, 0);
  const std::string merged = read("table_2024.txt");
  const std::string report = read("runReport.txt");

  const RunOutcome outcome = [&] {
    const FileSizeCap cap(8192);
    return revert("bad.csv", false, std::string("undo.csv"));
  }();

  EXPECT_EQ(outcome.status, 38);
  EXPECT_EQ(outcome.errors, "kestrune: error 38: error during write (File too large), file table_2024.txt\n");
  EXPECT_EQ(read("table_2024.txt"), merged);
  EXPECT_FALSE(fs::exists(at("undo.csv")));
  EXPECT_EQ(read("runReport.txt"), report + started);
  EXPECT_EQ(directory_names(), (std::set<std::string>{"2024_Kestrune.cfg", "bad.csv", "debug", "provider_hourly.txt",
                                                      "runReport.txt", "table_2024.txt"}));
}

// The revert's changes file cannot be written: the table is reverted all
// the same, the error report says so, and the status is the one of a table
// replaced with an output lost.
TEST_F(Revert, ChangesThatCannotBeWrittenEndWithTheirErrorAfterTheRevert) {
  ASSERT_EQ(bad_merge().status, 0);
  const RunOutcome outcome = revert("bad.csv", false, std::string("no such directory/undo.csv"));
  EXPECT_EQ(outcome.status, merged_but_status);
  EXPECT_EQ(outcome.errors,
            "kestrune: error 30: open failure (No such file or directory), file no such directory/undo.csv\n"
            "kestrune: table_2024.txt was reverted; its changes were not written to no such directory/undo.csv\n");
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(original_table())));
  // The run report says the revert happened, and that the run did not end normally.
  EXPECT_TRUE(read("runReport.txt").ends_with(started + " Revert of bad.csv: 8 cells put back, 0 left\r\n"));
}
#endif

}  // namespace
}  // namespace kestrune::test

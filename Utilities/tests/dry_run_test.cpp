// SPDX-License-Identifier: Apache-2.0
// kestrune --dry-run and --changes FILE as whole runs: a dry run reads and
// checks what a run would, says what the merge would change and leaves every
// file as it was; a changes file exists only for a merge that happened.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Utilities/run_sequence.h"
#include "Utilities/tests/run_fixture.h"
#include "common/tests/test_names.h"
#include "textrecords/os_file.h"
#include "textrecords/temporary_record.h"

#ifndef _WIN32
#include "textrecords/tests/file_size_cap.h"
#endif

namespace kestrune::test {
namespace {

class DryRun : public RunFixture {
 protected:
  // A table of 2024 with the three locations of the worked example and
  // values on its first two rows.
  std::string three_location_table() const {
    std::vector<std::string> rows = placeholder_table(8784);
    rows[1] = table_row("2024-01-01 01:00", {"-999.000", "-999.000", "-999.000"});
    rows[2] = table_row("2024-01-01 02:00", {"3.000", "5.000", "-999.000"});
    return file_text(rows);
  }
};

// The console of a real run without its closing lines: what a dry run says
// before its change summary.
std::string before_closing_lines(const std::string& console) {
  const std::size_t closing = console.rfind("\n \n Output file :table_2024.txt");
  EXPECT_NE(closing, std::string::npos) << console;
  EXPECT_TRUE(console.ends_with(" Kestrune.exe - normal ending\n")) << console;
  return closing == std::string::npos ? std::string() : console.substr(0, closing + 1);
}

// A location added at the end of the configuration (NEW4) over a table of
// three columns; the provider fills, replaces, repeats a value, and gives
// negative and missing values that never merge.
TEST_F(DryRun, ShowsWhatTheMergeWouldChangeAndLeavesEveryFileAsItWas) {
  const std::vector<std::string> names = {"RIV1", "LAK2", "CRK3", "NEW4"};
  write("2024_Kestrune.cfg", configuration("provider_hourly.txt", "table_2024.txt", names));
  write("table_2024.txt", three_location_table());
  write("runReport.txt", " an earlier run\r\n");
  write("debug/missing QV data", "from the previous run\r\n");
  // A killed run's temporary file, with the record that run made of it.
  write("table_2024.txt.kestrune-abc123", "a killed run's temporary file");
  {
    os::Error error;
    const os::Descriptor fd = os::open_regular(at("table_2024.txt.kestrune-abc123"), os::Access::Read, error);
    ASSERT_NE(fd, os::no_descriptor);
    ASSERT_TRUE(
        TemporaryRecord::make(TemporaryRecord::beside(at("table_2024.txt")), at("table_2024.txt.kestrune-abc123"), fd));
    (void)os::close(fd, error);
    os::stop_removing_on_signal();
  }
  write("provider_hourly.txt",
        "RIV1 LAK2 CRK3 NEW4\n"
        "2024-01-01 01:00 12.5 -1 -999 4.5\n"
        "2024-01-01 02:00 3 7.25 2 -999\n"
        "2024-03-03 05:00 1 1 1 -999\n");
  const auto before = snapshot();

  const RunOutcome dry = run_with(true, std::string("-"));

  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.errors, "");
  EXPECT_EQ(snapshot(), before);

  // The real run that follows takes the locks at once and says the same
  // up to its rewrite.
  const RunOutcome real = run_with(false, std::string("changes.csv"));
  EXPECT_EQ(real.status, 0);
  EXPECT_EQ(real.errors, "");
  const std::string summary = console_text(
      {" Dry run: nothing was written.  The merge into table_2024.txt would change, per location:",
       " RIV1: 2 filled, 0 replaced, 8782 left as they are, first change 2024-01-01T01:00, last 2024-03-03T05:00",
       " LAK2: 1 filled, 1 replaced, 8782 left as they are, first change 2024-01-01T02:00, last 2024-03-03T05:00",
       " CRK3: 2 filled, 0 replaced, 8782 left as they are, first change 2024-01-01T02:00, last 2024-03-03T05:00",
       " NEW4: 1 filled, 0 replaced, 8783 left as they are, first change 2024-01-01T01:00, last 2024-01-01T01:00"});
  const std::vector<std::string> changes = {"time,location,old,new",        "2024-01-01T01:00,RIV1,,12.500",
                                            "2024-01-01T01:00,NEW4,,4.500", "2024-01-01T02:00,LAK2,5.000,7.250",
                                            "2024-01-01T02:00,CRK3,,2.000", "2024-03-03T05:00,RIV1,,1.000",
                                            "2024-03-03T05:00,LAK2,,1.000", "2024-03-03T05:00,CRK3,,1.000"};
  EXPECT_TRUE(same_text(dry.console, before_closing_lines(real.console) + summary + console_text(changes)));
  EXPECT_TRUE(same_text(read("changes.csv"), file_text(changes)));
  // The real run did what the dry run said.
  std::vector<std::string> table = placeholder_table(8784, names);
  table[0] = table_header(names);
  table[1] = table_row("2024-01-01 01:00", {"12.500", "-999.000", "-999.000", "4.500"});
  table[2] = table_row("2024-01-01 02:00", {"3.000", "7.250", "2.000", "-999.000"});
  table[1493] = table_row("2024-03-03 05:00", {"1.000", "1.000", "1.000", "-999.000"});
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
  EXPECT_EQ(read("runReport.txt"), " an earlier run\r\n" + started + ended);
  EXPECT_FALSE(fs::exists(at("table_2024.txt.kestrune-abc123")));
  EXPECT_FALSE(fs::exists(TemporaryRecord::beside(at("table_2024.txt"))));
}

// Without a table file a dry run shows what the run that creates it would
// do, and creates nothing: no table, no run report, no missing-data file.
TEST_F(DryRun, WithoutATableCreatesNothing) {
  write_configuration();
  write("provider_hourly.txt", "RIV1 LAK2\n2024-01-01 01:00 12.5 3\n2024-12-31 00:00 1 -1\n");
  const auto before = snapshot();

  const RunOutcome dry = run_with(true, std::nullopt);

  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.errors, "");
  EXPECT_EQ(snapshot(), before);
  const RunOutcome real = run();
  EXPECT_EQ(real.status, 0);
  EXPECT_TRUE(same_text(
      dry.console,
      before_closing_lines(real.console) +
          console_text({" Dry run: nothing was written.  The merge into table_2024.txt would change, per location:",
                        " RIV1: 2 filled, 0 replaced, 8782 left as they are, first change 2024-01-01T01:00, last "
                        "2024-12-31T00:00",
                        " LAK2: 1 filled, 0 replaced, 8783 left as they are, first change 2024-01-01T01:00, last "
                        "2024-01-01T01:00",
                        " CRK3: 0 filled, 0 replaced, 8784 left as they are"})));
}

struct StopCase {
  const char* what;
  const char* table;     // the table file's content; nullptr: none
  const char* provider;  // the provider file's content; nullptr: none
  std::int32_t status;
};

class DryRunStops : public DryRun, public ::testing::WithParamInterface<StopCase> {};

// A run that would stop stops the same way dry: the same console, error
// stream and status, and no file changed.
TEST_P(DryRunStops, AsTheRunWouldAndLeaveEveryFile) {
  const StopCase& c = GetParam();
  write_configuration();
  write("runReport.txt", " an earlier run\r\n");
  if (c.table != nullptr) write("table_2024.txt", c.table);
  if (c.provider != nullptr) write("provider_hourly.txt", c.provider);
  const auto before = snapshot();

  const RunOutcome dry = run_with(true, std::string("changes.csv"));

  EXPECT_EQ(snapshot(), before) << c.what;
  const RunOutcome real = run();
  EXPECT_EQ(dry.status, c.status) << c.what;
  EXPECT_EQ(real.status, c.status) << c.what;
  EXPECT_TRUE(same_text(dry.console, real.console)) << c.what;
  EXPECT_EQ(dry.errors, real.errors) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, DryRunStops,
                         ::testing::Values(StopCase{"missing provider", nullptr, nullptr, 99999},
                                           StopCase{"a table of other locations",
                                                    "     date & time        RIV1        XXXX\r\n",
                                                    "RIV1\n2024-01-01 01:00 1\n", 65},
                                           StopCase{"a row label of another year",
                                                    "     date & time        RIV1        LAK2        CRK3\r\n"
                                                    "2023-01-01 01:00       1.000       2.000       3.000\r\n",
                                                    "RIV1\n2024-01-01 01:00 1\n", 65}),
                         kestrune::test_names::ByWhat());

// The missing-data file's directory is missing: the run cannot create the
// file, and the dry run stops the same way without trying.
TEST_F(DryRun, StopsAsTheRunWhenTheMissingDataFileCannotBeCreated) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\n2024-01-01 01:00 1\n");
  fs::remove(at("debug"));
  const auto before = snapshot();

  const RunOutcome dry = run_with(true, std::nullopt);

  EXPECT_EQ(snapshot(), before);
  const RunOutcome real = run();
  EXPECT_EQ(dry.status, 30);
  EXPECT_EQ(real.status, 30);
  EXPECT_EQ(dry.errors, real.errors);
  EXPECT_EQ(dry.errors,
            "kestrune: error 30: open failure (No such file or directory), file debug/missing QV data: the directory "
            "debug must exist in the working directory (mkdir debug)\n");
  EXPECT_TRUE(same_text(dry.console, real.console));
}

TEST_F(DryRun, ChangesFileNamingAFileOfTheRunIsRefusedBeforeTheTableIsTouched) {
  write_configuration();
  const std::string table = three_location_table();
  write("table_2024.txt", table);
  write("provider_hourly.txt", "RIV1\n2024-01-01 01:00 1\n");
  for (const char* name : {"table_2024.txt", "./provider_hourly.txt", "2024_Kestrune.cfg", "runReport.txt"}) {
    const RunOutcome outcome = run_with(false, std::string(name));
    EXPECT_EQ(outcome.status, 65) << name;
    EXPECT_NE(outcome.errors.find("kestrune: --changes names "), std::string::npos) << outcome.errors;
    EXPECT_EQ(read("table_2024.txt"), table) << name;
  }
}

// The changes file cannot be written: the table is merged all the same, and
// the error report says so, with the status of a merge whose later output
// was lost.
TEST_F(DryRun, ChangesFileThatCannotBeWrittenEndsWithItsErrorAfterTheMerge) {
  write_configuration();
  write("table_2024.txt", three_location_table());
  write("provider_hourly.txt", "RIV1\n2024-01-01 01:00 12.5\n");

  const RunOutcome outcome = run_with(false, std::string("no such directory/changes.csv"));

  EXPECT_EQ(outcome.status, merged_but_status);
  EXPECT_EQ(outcome.errors,
            "kestrune: error 30: open failure (No such file or directory), file no such directory/changes.csv\n"
            "kestrune: table_2024.txt was merged; its changes were not written to no such directory/changes.csv\n");
  EXPECT_NE(read("table_2024.txt").find("2024-01-01 01:00      12.500"), std::string::npos);
  // The run did not end normally.
  EXPECT_EQ(read("runReport.txt"), started);
}

#ifndef _WIN32
// The table's rewrite fails part way (a file size limit, as on a full
// disk): the old table stays, and no changes file is written, neither to a
// file nor to the console.
TEST_F(DryRun, NoChangesFileWhenTheTableIsNotReplaced) {
  write_configuration();
  const std::string table = three_location_table();
  write("table_2024.txt", table);
  write("provider_hourly.txt", "RIV1\n2024-01-01 01:00 12.5\n");

  for (const char* changes : {"changes.csv", "-"}) {
    const RunOutcome outcome = [&] {
      const FileSizeCap cap(8192);
      return run_with(false, std::string(changes));
    }();

    EXPECT_EQ(outcome.status, 38) << changes;
    EXPECT_EQ(outcome.errors, "kestrune: error 38: error during write (File too large), file table_2024.txt\n");
    EXPECT_EQ(read("table_2024.txt"), table);
    EXPECT_FALSE(fs::exists(at("changes.csv")));
    EXPECT_EQ(outcome.console.find("time,location,old,new"), std::string::npos);
    EXPECT_EQ(directory_names(), (std::set<std::string>{"2024_Kestrune.cfg", "debug", "provider_hourly.txt",
                                                        "runReport.txt", "table_2024.txt"}));
  }
}
#endif

// A plain run does the same with or without the changes noted.
TEST_F(DryRun, ARunWithChangesWritesTheSameTableAndConsoleAsWithout) {
  write_configuration();
  write("provider_hourly.txt", "RIV1 LAK2\n2024-01-01 01:00 12.5 3\n2024-06-30 23:00 1 2\n");
  const RunOutcome plain = run();
  const std::string table = read("table_2024.txt");
  fs::remove(at("table_2024.txt"));
  const RunOutcome recorded = run_with(false, std::string("changes.csv"));
  EXPECT_EQ(recorded.status, plain.status);
  EXPECT_TRUE(same_text(recorded.console, plain.console));
  EXPECT_EQ(read("table_2024.txt"), table);
  EXPECT_EQ(file_lines("changes.csv").size(), 5U);
}

}  // namespace
}  // namespace kestrune::test

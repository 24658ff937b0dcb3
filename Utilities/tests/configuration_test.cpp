// SPDX-License-Identifier: Apache-2.0
// The key, the configuration file and the file-kind flag, seen through whole
// runs: what the console shows, what the error stream gets, how the run ends.
#include "Utilities/configuration.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Utilities/tests/run_fixture.h"
#include "common/tests/test_names.h"

namespace kestrune::test {
namespace {

using ConfigurationFile = RunFixture;

// After the report of a missing configuration: how a run is started.
const std::string usage =
    "kestrune: usage: kestrune [options] KEY, for example kestrune 2024 to run with 2024_Kestrune.cfg in the working "
    "directory (kestrune --help says more)\n";

TEST_F(ConfigurationFile, MissingFileEndsTheRunWithError29AtTheFirstRead) {
  const RunOutcome outcome = run();
  EXPECT_EQ(outcome.console, " \n 2024_Kestrune.cfg\n");
  EXPECT_EQ(outcome.errors, "kestrune: error 29: file not found, file 2024_Kestrune.cfg\n" + usage);
  EXPECT_EQ(outcome.status, 29);
  EXPECT_EQ(read("runReport.txt"), started);
  EXPECT_FALSE(fs::exists(at("table_2024.txt")));
}

struct KeyCase {
  std::optional<std::string> argument;
  std::string name_line;  // the console line of the configuration file name; empty: none
  std::string errors;
  std::int32_t status = 29;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << (c.argument ? shown(*c.argument) : "no argument"); }

class ConfigurationKey : public RunFixture, public ::testing::WithParamInterface<KeyCase> {};

// No configuration file exists, so each run ends at the first read and names
// the file its key led to.
TEST_P(ConfigurationKey, NamesTheFileAfterTheFirstFourCharacters) {
  const KeyCase& c = GetParam();
  const RunOutcome outcome = run(c.argument);
  EXPECT_EQ(outcome.console, " \n" + (c.name_line.empty() ? "" : c.name_line + "\n"));
  EXPECT_EQ(outcome.errors, c.errors);
  EXPECT_EQ(outcome.status, c.status);
}

const std::string key0_missing = "kestrune: error 29: file not found, file 0_Kestrune.cfg\n" + usage;

const std::string key_no_number =
    "kestrune: the key must be a number (its first four characters name the configuration: 2024 reads "
    "2024_Kestrune.cfg), not \"12ab\"\nkestrune: error 64: input conversion error, file internal read\n";

INSTANTIATE_TEST_SUITE_P(
    Keys, ConfigurationKey,
    ::testing::Values(KeyCase{std::nullopt, "    0_Kestrune.cfg", key0_missing},
                      KeyCase{std::string(""), "    0_Kestrune.cfg", key0_missing},
                      KeyCase{std::string("    7"), "    0_Kestrune.cfg", key0_missing},
                      KeyCase{std::string("24"), "   24_Kestrune.cfg",
                              "kestrune: error 29: file not found, file 24_Kestrune.cfg\n" + usage},
                      KeyCase{std::string("20245"), " 2024_Kestrune.cfg",
                              "kestrune: error 29: file not found, file 2024_Kestrune.cfg\n" + usage},
                      // A key that is no number stops at its report, said first.
                      KeyCase{std::string("12ab"), "", key_no_number, 64}),
    [](const auto& p) {
      return kestrune::test_names::numbered_case_name(p.index, p.param.argument.value_or("no argument"));
    });

// Going on with key 0 would run another configuration: the run stops at
// the report, before any configuration is read or any table touched.
TEST_F(ConfigurationFile, KeyThatIsNoNumberStopsTheRunWith64) {
  write("0_Kestrune.cfg", configuration());
  write("provider_hourly.txt", "RIV1\n");
  const RunOutcome outcome = run(std::string("12ab"));
  EXPECT_EQ(outcome.errors, key_no_number);
  EXPECT_EQ(outcome.status, 64);
  EXPECT_EQ(outcome.console, " \n");
  EXPECT_EQ(read("runReport.txt"), started);
  EXPECT_FALSE(fs::exists(at("table_2024.txt")));
}

TEST_F(ConfigurationFile, NoArgumentReadsTheConfigurationOfKey0) {
  write("0_Kestrune.cfg", configuration());
  write("provider_hourly.txt", "RIV1\n");
  const RunOutcome outcome = run(std::nullopt);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(outcome.console.starts_with(" \n    0_Kestrune.cfg\nInput file  provider_hourly.txt"));
}

struct BrokenCase {
  std::string name;
  std::string file;     // the configuration file's bytes
  std::string console;  // everything the console shows
  std::string errors;
  std::int32_t status;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class ConfigurationBroken : public RunFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(ConfigurationBroken, EndsTheRunWithTheFatalReport) {
  const BrokenCase& c = GetParam();
  write("2024_Kestrune.cfg", c.file);
  const RunOutcome outcome = run();
  EXPECT_TRUE(same_text(outcome.console, c.console));
  EXPECT_EQ(outcome.errors, c.errors);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(read("runReport.txt"), started);
  EXPECT_FALSE(fs::exists(at("table_2024.txt")));
}

const std::string name_line = " \n 2024_Kestrune.cfg\n";
const std::string echo2 = "Input file  provider_hourly.txt" + blanks(41) + "\n";
const std::string echo3 = "Table file  table_2024.txt" + blanks(46) + "\n";
const std::string head3 = "Hourly flow configuration\nInput file  provider_hourly.txt\nTable file  table_2024.txt\n";
const std::string eof24 = "kestrune: error 24: end of file during read, file 2024_Kestrune.cfg\n";

INSTANTIATE_TEST_SUITE_P(
    Files, ConfigurationBroken,
    ::testing::Values(BrokenCase{"Empty", "", name_line, eof24, 24},
                      BrokenCase{"EndsAfterLine1", "Hourly flow configuration\n", name_line, eof24, 24},
                      BrokenCase{"EndsAfterLine2", "Hourly flow configuration\r\nInput file  provider_hourly.txt\r\n",
                                 name_line + echo2, eof24, 24},
                      BrokenCase{"EndsBeforeTheCount", head3, name_line + echo2 + echo3, eof24, 24},
                      BrokenCase{"EndsBeforeTheLabelLine", head3 + "Locations: 3\n",
                                 name_line + echo2 + echo3 + " Location           3\n", eof24, 24},
                      // A name removed without lowering the count is said before the report.
                      BrokenCase{"EndsBeforeTheLastName", head3 + "Locations: 3\nNames:\nRIV1\nLAK2\n",
                                 name_line + echo2 + echo3 + " Location           3\n",
                                 "kestrune: 2024_Kestrune.cfg line 4 says Locations: 3 but only 2 names follow: add "
                                 "the missing names, one per line, or lower the count\n" +
                                     eof24,
                                 24},
                      // Counts no file of this size could hold one name per line: the run
                      // ends as reading the names does, without room made for them first.
                      BrokenCase{"CountTheFileCannotHold", head3 + "Locations: 1000000000\nNames:\nRIV1\nLAK2\n",
                                 name_line + echo2 + echo3 + " Location  1000000000\n",
                                 "kestrune: 2024_Kestrune.cfg line 4 says Locations: 1000000000 but only 2 names "
                                 "follow: add the missing names, one per line, or lower the count\n" +
                                     eof24,
                                 24},
                      BrokenCase{"LargestCount", head3 + "Locations: 2147483647\r\nNames:\r\nRIV1\r\n",
                                 name_line + echo2 + echo3 + " Location  2147483647\n",
                                 "kestrune: 2024_Kestrune.cfg line 4 says Locations: 2147483647 but only 1 name "
                                 "follows: add the missing names, one per line, or lower the count\n" +
                                     eof24,
                                 24},
                      // The label has a blank in it, so the count meets a word.
                      BrokenCase{"CountIsAWord", head3 + "Number of locations: 3\nNames:\nRIV1\nLAK2\nCRK3\n",
                                 name_line + echo2 + echo3,
                                 "kestrune: error 59: syntax error in free-format record, file 2024_Kestrune.cfg\n",
                                 59},
                      // Beyond 32 bits: reported, the count becomes 0, the file is closed and
                      // the next read fails as a read from a file that is not open.
                      BrokenCase{"CountOutOfRange", head3 + "Locations: 3000000000\nNames:\nRIV1\n",
                                 // stops at the report: going on could only fail with a wrong message
                                 name_line + echo2 + echo3,
                                 "kestrune: error 64: input conversion error, file 2024_Kestrune.cfg\n", 64}),
    [](const ::testing::TestParamInfo<BrokenCase>& p) { return p.param.name; });

// A count of 0 or below runs as a table without location columns: no names,
// no copies of the repeated fields and no report of a repeat count below 1.
class ConfigurationWithoutLocations : public RunFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(ConfigurationWithoutLocations, RunsWithLabelsOnly) {
  write("2024_Kestrune.cfg",
        "Hourly flow configuration\nInput file  provider_hourly.txt\nTable file  table_2024.txt\n"
        "Locations: " +
            GetParam() + "\nNames:\nRIV1\n");
  write("provider_hourly.txt", "RIV1\n2024-01-01 05:00 3\n");

  const RunOutcome first = run();

  std::vector<std::string> console = {" ",
                                      " 2024_Kestrune.cfg",
                                      "Input file  provider_hourly.txt" + blanks(41),
                                      "Table file  table_2024.txt" + blanks(46),
                                      " Location           0",
                                      "Names:    ",
                                      " Gregrian day 1 =      2460311"};
  append(console, hours_found_lines(8784));
  append(console, {" Input file: provider_hourly.txt" + blanks(41), " Opened :provider_hourly.txt" + blanks(41)});
  append(console, header_lines({"RIV1"}));
  append(console, {" Looking for matching locations", "     QVlocation   entry# gname entry", " ",
                   " Output file :table_2024.txt" + blanks(26), " ", " ", " ",
                   " Time ofrun:        2024           1          19           0",
                   " Compile date 2024/01/19 - New QV format", " Kestrune.exe - normal ending"});
  EXPECT_TRUE(same_text(first.console, console_text(console)));
  // The name after a count of 0 or below is not used, and said so.
  EXPECT_EQ(first.errors, "kestrune: note: 2024_Kestrune.cfg line 4 says Locations: " + GetParam() +
                              " and 1 more line follows, not used: RIV1; raise the count to use them as locations\n");
  EXPECT_EQ(first.status, 0);

  std::vector<std::string> table = placeholder_table(8784, {});
  table[5] = "2024-01-01 05:00";
  EXPECT_EQ(table[0], "     date & time");
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));

  // The label-only table loads back in full.
  const RunOutcome second = run();
  EXPECT_NE(second.console.find(" Got to line         8784 " + blanks(19) + "\n"), std::string::npos);
  EXPECT_EQ(second.errors, first.errors);  // the note alone
  EXPECT_EQ(second.status, 0);
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

INSTANTIATE_TEST_SUITE_P(Counts, ConfigurationWithoutLocations, ::testing::Values("0", "-2"),
                         [](const auto& p) { return kestrune::test_names::numbered_case_name(p.index, p.param); });

struct FlagCase {
  std::string provider;
  std::string garbage_line;
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.provider; }

struct FlagName {
  const char* name;
  bool hourlysrc;
};

// The name as the configuration holds it, blank-padded to 128 characters:
// only its end counts, after the blanks that follow it; letter case counts.
TEST(FileKindFlagName, EndsInHourlysrcTxt) {
  const FlagName cases[] = {
      {"hourlysrc.txt", true},
      {"data/hourlysrc.txt", true},
      {"xhourlysrc.txt", true},
      {"  hourlysrc.txt", true},
      {"hourlysrc.txt\t", false},
      {"HOURLYSRC.TXT", false},
      {"Hourlysrc.txt", false},
      {"hourlysrc.txt.bak", false},
      {"hourlysrc.tx", false},
      {"ourlysrc.txt", false},
      {"hourlysrc.txt x", false},
      {"hourlyc.txt", false},
      {"", false},
  };
  for (const FlagName& c : cases) {
    EXPECT_EQ(names_hourlysrc_file(FixedText<128>(c.name)), c.hourlysrc) << '"' << c.name << '"';
  }
  // A name that fills the whole field has no blank after it.
  EXPECT_TRUE(names_hourlysrc_file(FixedText<128>(std::string(115, 'a') + "hourlysrc.txt")));
  EXPECT_FALSE(names_hourlysrc_file(FixedText<128>(std::string(116, 'a') + "hourlysrc.txt")));
}

class FileKindFlag : public RunFixture, public ::testing::WithParamInterface<FlagCase> {};

// Only the end of the provider file name counts, letter case included.
TEST_P(FileKindFlag, ChoosesTheWordingOfTheGarbageLine) {
  const FlagCase& c = GetParam();
  fs::create_directory(at("data"));
  write("2024_Kestrune.cfg", configuration(c.provider));
  write(c.provider, "RIV1\n2024-01-01 01:00 x\n");
  const RunOutcome outcome = run();
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(read("runReport.txt"),
            " Kestr.exe - started\r\n " + c.garbage_line + "\r\n Kestrune.exe - normal ending\r\n");
}

const std::string hourlysrc = "Garbage in the hourlysrc.txt file";
const std::string hourlyc = "Garbage in the hourlyc.txt file";

INSTANTIATE_TEST_SUITE_P(Names, FileKindFlag,
                         ::testing::Values(FlagCase{"data/hourlysrc.txt", hourlysrc},
                                           FlagCase{"xhourlysrc.txt", hourlysrc}, FlagCase{"hourlysrc.txt", hourlysrc},
                                           FlagCase{"HOURLYSRC.TXT", hourlyc}, FlagCase{"hourlysrc.txt.bak", hourlyc},
                                           FlagCase{"hourlyc.txt", hourlyc}, FlagCase{"src.txt", hourlyc}),
                         [](const auto& p) { return kestrune::test_names::case_name(p.param.provider); });

}  // namespace
}  // namespace kestrune::test

// kestrune-summary in-process: its arguments, its outputs, its failures, and
// that it never changes what it looks at.
#include "Utilities/summary_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Utilities/program_info.h"
#include "Utilities/summary_command_line.h"
#include "Utilities/tests/run_fixture.h"

namespace kestrune::test {
namespace {

// What one call left behind: the exit status and both streams copied to strings, so a test can
// compare them after the streams are gone.
struct SummaryOutcome {
  int status;
  std::string out;
  std::string errors;
};

// The arguments name files relative to dir_, the fixture's scratch directory, which is handed to
// run_summary as its place of work.
class Summary : public RunFixture {
 protected:
  // Calls run_summary directly, with string streams in place of the console. The year is what the
  // summary takes as the current one; the default, 2026, differs from the 2024 of write_table, so
  // a 2024 date in the output comes from the row labels and not from this argument.
  SummaryOutcome summary(std::vector<std::string> arguments, std::int32_t year = 2026) const {
    std::ostringstream out;
    std::ostringstream errors;
    const SummaryEnvironment env{dir_, std::move(arguments), year, out, errors};
    const int status = run_summary(env);
    return {status, out.str(), errors.str()};
  }

  // The worked configuration and a 48-row table of 2024: RIV1 has values on
  // rows 1-10 and 21-48, LAK2 none, CRK3 every row.
  void write_table() const {
    write_configuration();
    std::vector<std::string> lines{table_header()};
    for (int k = 1; k <= 48; ++k) {
      // The value is the row number and a half: row 1 holds 1.500 and row 48 holds 48.500. Rows 11
      // to 20 hold the missing marker, which makes one gap of 10 hours.
      const std::string riv = k <= 10 || k > 20 ? std::to_string(k) + ".500" : "-999.000";
      // Two dated labels are enough to fix the year; the hours of the placeholder rows follow from
      // their position. The "0" put before k gives a valid hour because k is 1 or 2 there.
      lines.push_back(
          table_row(k <= 2 ? "2024-01-01 0" + std::to_string(k) + ":00" : placeholder, {riv, "-999.000", "3.000"}));
    }
    write("table_2024.txt", file_text(lines));
  }
};

// RIV1's mean can be checked by hand: rows 1-10 sum to 55 and rows 21-48 to 966, the 38 halves add
// 19, and 1040 / 38 = 27.368. Row 48 is 48 hours after the start of 1 January, hence 2024-01-03
// 00:00. A location without values shows dashes for its times and statistics, and its gap spans
// the table.
TEST_F(Summary, ColumnsForATable) {
  write_table();
  const SummaryOutcome o = summary({"2024"});
  EXPECT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(o.errors, "");
  EXPECT_TRUE(same_text(
      o.out,
      "table_2024.txt: 48 hourly rows, 3 locations; row 1 is 2024-01-01 01:00 (year from the row labels)\n"
      "location  values  missing  longest gap  gap from          gap to            first value       last value"
      "          min    mean     max\n"
      "RIV1          38       10           10  2024-01-01 11:00  2024-01-01 20:00  2024-01-01 01:00  2024-01-03 00:00"
      "  1.500  27.368  48.500\n"
      "LAK2           0       48           48  2024-01-01 01:00  2024-01-03 00:00  -                 -"
      "                     -       -       -\n"
      "CRK3          48        0            0  -                 -                 2024-01-01 01:00  2024-01-03 00:00"
      "  3.000   3.000   3.000\n"));
}

TEST_F(Summary, LooksWithoutChangingAnything) {
  write_table();
  const std::string table = read("table_2024.txt");
  // Time and names must be taken after write_table and before the summary, or the fixture's own
  // writing would count as a change.
  const auto before = fs::last_write_time(at("table_2024.txt"));
  const auto names = directory_names();
  ASSERT_EQ(summary({"--csv", "2024"}).status, 0);
  EXPECT_EQ(read("table_2024.txt"), table);
  EXPECT_EQ(fs::last_write_time(at("table_2024.txt")), before);
  EXPECT_EQ(directory_names(), names);  // no runReport.txt
  EXPECT_TRUE(fs::is_empty(at("debug")));
}

TEST_F(Summary, TableWithoutDatedLabelsIsOfTheCurrentYear) {
  write_configuration();
  write("table_2024.txt", file_text(placeholder_table(3)));
  // The key and the table's name both say 2024, yet the dates come out as 2023: neither is a
  // source for the year. The placeholder rows' missing values become empty cells in the CSV.
  const SummaryOutcome o = summary({"2024", "--table-csv", "out.csv"}, 2023);
  ASSERT_EQ(o.status, 0) << o.errors;
  EXPECT_NE(o.out.find("row 1 is 2023-01-01 01:00 (no row label names a date: this year)"), std::string::npos);
  EXPECT_EQ(read("out.csv"), "time,RIV1,LAK2,CRK3\n2023-01-01T01:00,,,\n2023-01-01T02:00,,,\n2023-01-01T03:00,,,\n");
}

TEST_F(Summary, WritesTheHydrographAndTheTableCsv) {
  write_table();
#ifdef _WIN32
  // Windows drops "sub/.." from a name before it looks for sub/.
  const std::string unwritable = "sub/t.csv";
#else
  // POSIX resolves a name part by part, so the missing sub/ makes the open fail even though ".."
  // leads back out of it.
  const std::string unwritable = "sub/../t.csv";
#endif
  const SummaryOutcome o = summary({"--svg=h.svg", "--table-csv", unwritable, "2024"});
  // sub/ does not exist: the export fails after the picture was written.
  EXPECT_EQ(o.status, summary_failure);
  EXPECT_EQ(o.errors, "kestrune-summary: cannot open " + unwritable + " for writing\n");
  // The picture stays in place after the failed export, and it reaches the last location.
  EXPECT_NE(read("h.svg").find("data-location=\"CRK3\""), std::string::npos);

  ASSERT_EQ(summary({"--table-csv", "t.csv", "2024"}).status, 0);
  const std::string csv = read("t.csv");
  EXPECT_TRUE(csv.starts_with("time,RIV1,LAK2,CRK3\n2024-01-01T01:00,1.500,,3.000\n")) << csv.substr(0, 80);
  // Row 11 opens RIV1's gap: two empty cells in a row, with CRK3 still in its own column.
  EXPECT_NE(csv.find("\n2024-01-01T11:00,,,3.000\n"), std::string::npos);
}

TEST_F(Summary, NeverWritesOverItsInputs) {
  write_table();
  const std::string table = read("table_2024.txt");
  // The second name is another spelling of the first, so comparing the text of the names would not
  // be enough to refuse it.
  for (const char* target : {"table_2024.txt", "./table_2024.txt", "2024_Kestrune.cfg"}) {
    const SummaryOutcome o = summary({"2024", "--table-csv", target});
    EXPECT_EQ(o.status, summary_failure) << target;
    EXPECT_EQ(o.errors, "kestrune-summary: will not write over " + std::string(target) + ": it is an input\n");
  }
  EXPECT_EQ(read("table_2024.txt"), table);
  EXPECT_EQ(read("2024_Kestrune.cfg"), configuration());
}

TEST_F(Summary, AFailedWriteIsAnError) {
  // On Linux this device opens normally and fails on writing, as a full disk does, so the message
  // speaks of writing and not of opening.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  write_table();
  const SummaryOutcome o = summary({"2024", "--svg", "/dev/full"});
  EXPECT_EQ(o.status, summary_failure);
  EXPECT_EQ(o.errors, "kestrune-summary: error writing /dev/full\n");
}

TEST_F(Summary, MissingConfiguration) {
  const SummaryOutcome o = summary({"2024"});
  // The exit status is the number of the error in the first line; the second line says which step
  // needed the file.
  EXPECT_EQ(o.status, 29);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.errors,
            "kestrune-summary: error 29: file not found, file 2024_Kestrune.cfg\n"
            "kestrune-summary: cannot read the configuration of key 2024\n");
}

TEST_F(Summary, KeyReadLikeARunsKey) {
  // The first four characters count: 24xx is no number, and the summary
  // stops at the conversion report as a run does.
  const SummaryOutcome o = summary({"24xx"});
  // No configuration exists here either, yet the status is 64 and not 29: the key fails before a
  // missing file is reported.
  EXPECT_EQ(o.status, 64);
  EXPECT_EQ(o.errors,
            "kestrune-summary: error 64: input conversion error, file internal read\n"
            "kestrune-summary: cannot read the configuration of key 24xx\n");
}

TEST_F(Summary, MissingTableIsNotCreated) {
  write_configuration();
  const SummaryOutcome o = summary({"2024"});
  EXPECT_EQ(o.status, 29);
  EXPECT_EQ(o.errors,
            "kestrune-summary: error 29: file not found, file table_2024.txt\n"
            "kestrune-summary: cannot read the hourly table named by 2024_Kestrune.cfg\n");
  EXPECT_FALSE(fs::exists(at("table_2024.txt")));
}

TEST_F(Summary, EmptyTable) {
  write_configuration();
  write("table_2024.txt", "");
  const SummaryOutcome o = summary({"2024"});
  // A file of no bytes lacks even the header, which is an error; a header without rows is read as
  // a table of 0 rows.
  EXPECT_EQ(o.status, 24);
  EXPECT_TRUE(o.errors.starts_with("kestrune-summary: error 24: end of file during read, file table_2024.txt\n"));
}

TEST_F(Summary, UnreadableValuesAreNamed) {
  write_configuration();
  write("table_2024.txt", file_text({table_header(), table_row(placeholder, {"1.0", "abc", "2.0"})}));
  const SummaryOutcome o = summary({"2024"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.errors, "kestrune-summary: table_2024.txt line 2: a value that cannot be read counts as missing\n");
}

TEST_F(Summary, HelpVersionAndWrongArguments) {
  EXPECT_EQ(summary({"--help"}).out, summary_usage());
  // The version is printed although a key is given and no configuration exists for it.
  EXPECT_EQ(summary({"2024", "--version"}).out, "kestrune-summary " + std::string(program_version()) + "\n");
  const SummaryOutcome none = summary({});
  EXPECT_EQ(none.status, summary_usage_error);
  EXPECT_EQ(none.errors, "kestrune-summary: no key given\nTry 'kestrune-summary --help'.\n");
  EXPECT_EQ(summary({"--svg"}).status, summary_usage_error);
  // Nothing was written by these calls: debug comes from the fixture.
  EXPECT_TRUE(directory_names() == std::set<std::string>{"debug"});
}

// In an accepted case "-" stands for an option or key that was not given. In a refused case the
// fields after wrong are not compared.
struct ArgumentCase {
  std::vector<std::string> arguments;
  const char* wrong;  // nullptr: accepted
  bool csv;
  const char* svg;
  const char* table_csv;
  const char* key;
};

class Arguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, AreReadOrRefused) {
  const ArgumentCase& c = GetParam();
  SummaryOptions o;
  const auto wrong = parse_summary_arguments(c.arguments, o);
  if (c.wrong != nullptr) {
    ASSERT_TRUE(wrong.has_value());
    EXPECT_EQ(*wrong, c.wrong);
    return;
  }
  // The message is evaluated when the assertion fails, which is when wrong holds a text, so the
  // dereference is valid there.
  ASSERT_FALSE(wrong.has_value()) << *wrong;
  EXPECT_EQ(o.csv, c.csv);
  EXPECT_EQ(o.svg.value_or("-"), c.svg);
  EXPECT_EQ(o.table_csv.value_or("-"), c.table_csv);
  EXPECT_EQ(o.key.value_or("-"), c.key);
}

// A file option takes the next argument whatever it looks like: in "--svg --csv 2024" the picture
// is named "--csv" and csv stays false. After "--" an argument is a key even with dashes, and a
// single dash, as in "-12", does not make an option. An empty value after "=" counts as none.
INSTANTIATE_TEST_SUITE_P(
    Cases, Arguments,
    ::testing::Values(ArgumentCase{{"2024"}, nullptr, false, "-", "-", "2024"},
                      ArgumentCase{{"--csv", "2024", "--svg", "a.svg"}, nullptr, true, "a.svg", "-", "2024"},
                      ArgumentCase{{"--table-csv=x.csv", "7"}, nullptr, false, "-", "x.csv", "7"},
                      ArgumentCase{{"--", "--csv"}, nullptr, false, "-", "-", "--csv"},
                      ArgumentCase{{"-12"}, nullptr, false, "-", "-", "-12"},
                      ArgumentCase{{"--svg", "--csv", "2024"}, nullptr, false, "--csv", "-", "2024"},
                      ArgumentCase{{}, "no key given", false, "", "", ""},
                      ArgumentCase{{"2024", "2025"}, "more than one key: 2024 and 2025", false, "", "", ""},
                      ArgumentCase{{"2024", "--svg"}, "--svg needs a file name", false, "", "", ""},
                      ArgumentCase{{"2024", "--svg="}, "--svg needs a file name", false, "", "", ""},
                      ArgumentCase{{"2024", "--csv=yes"}, "option --csv takes no value", false, "", "", ""},
                      ArgumentCase{{"2024", "--cvs"}, "unknown option --cvs", false, "", "", ""}));

TEST(KestruneInformation, OnlyTheExactOptionsAnswer) {
  EXPECT_TRUE(kestrune_information("--help").starts_with("Usage: kestrune KEY\n"));
  EXPECT_EQ(kestrune_information("--version"), "kestrune " + std::string(program_version()) + "\n");
  // Near misses, such as a trailing blank or another case, get an empty answer, which means the
  // argument is not an information option.
  for (const char* key : {"2024", "", "--hel", "--help ", "-h", "--Version", "2024--help"}) {
    EXPECT_EQ(kestrune_information(key), "") << key;
  }
}

}  // namespace
}  // namespace kestrune::test

namespace kestrune::test {
namespace {

TEST_F(Summary, LabelsOfTwoYearsTakeTheLatestWithANote) {
  // A run of 2025 named row 1; row 2 keeps its label of 2024.
  write_configuration();
  write("table_2024.txt", file_text({table_header(), table_row("2025-01-01 01:00", {"1.000", "2.000", "3.000"}),
                                     table_row("2024-01-01 02:00", {"4.000", "5.000", "6.000"})}));
  // Row 2 keeps its values and its place but is dated 2025-01-01T02:00 in the export: position
  // gives the hour and the latest label gives the year. The mixture is noted, not refused, so the
  // status stays 0.
  const SummaryOutcome o = summary({"2024", "--csv", "--table-csv", "t.csv"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.errors,
            "kestrune-summary: the row labels of table_2024.txt name hours of 2 years; the rows are taken as hours of "
            "the latest, 2025\n");
  EXPECT_EQ(read("t.csv"),
            "time,RIV1,LAK2,CRK3\n2025-01-01T01:00,1.000,2.000,3.000\n2025-01-01T02:00,4.000,5.000,6.000\n");
}

}  // namespace
}  // namespace kestrune::test

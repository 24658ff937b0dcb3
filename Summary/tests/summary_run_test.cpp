// SPDX-License-Identifier: Apache-2.0
// kestrune-summary in-process: its arguments, its outputs, its failures, and
// that it never changes what it looks at.
#include "Summary/summary_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Summary/summary_command_line.h"
#include "Utilities/program_info.h"
#include "Utilities/tests/run_fixture.h"
#include "common/tests/test_names.h"
#ifndef _WIN32
#include "textrecords/tests/file_size_cap.h"
#endif

namespace kestrune::test {
namespace {

// Runs the summary on small configurations and tables written to the fixture's directory, and
// compares its status and both streams with exact texts. The fixture's helper wraps run_summary
// with string streams and hands back a SummaryOutcome; a test first writes its inputs, then calls
// the helper, then reads back files or directory names. Many tests share one 48-row table of 2024,
// from which their expected numbers follow. The argument tests further down call
// parse_summary_arguments directly and touch no files.
struct SummaryOutcome {
  // What run_summary returned: 0, summary_failure, summary_usage_error, or the number of a read
  // error such as 24 or 29.
  int status;
  std::string out;
  std::string errors;
};

// The fixture supplies the directory, the file helpers and the configuration text; this class adds
// the call under test and the shared table.
class Summary : public RunFixture {
 protected:
  // The year stands in for the current one, so no result depends on the clock. Its default, 2026,
  // differs from the 2024 of the shared table, so a year wrongly taken from here instead of the
  // row labels would show in the expected texts.
  SummaryOutcome summary(std::vector<std::string> arguments, std::int32_t year = 2026) const {
    std::ostringstream out;
    std::ostringstream errors;
    // The environment refers to both streams, which therefore have to outlive the call; their
    // texts are taken once run_summary has returned.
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
      // The values follow the row number, row 9 holding 9.500, so a row shifted by one shows up in
      // the expected output. Rows 11 to 20 are RIV1's only gap, 10 hours long.
      const std::string riv = k <= 10 || k > 20 ? std::to_string(k) + ".500" : "-999.000";
      // Only the first two rows carry a date; this is enough for the year to be read from the
      // labels. The other rows have the placeholder label, so their hours have to come from the
      // row number.
      lines.push_back(
          table_row(k <= 2 ? "2024-01-01 0" + std::to_string(k) + ":00" : placeholder, {riv, "-999.000", "3.000"}));
    }
    write("table_2024.txt", file_text(lines));
  }
};

// RIV1's mean can be checked by hand: rows 1-10 sum to 60 and rows 21-48 to 980, and 1040 over 38
// values is 27.368. Row 48 ends at midnight, hence 2024-01-03 00:00. LAK2 has no value, so its
// range, mean and value hours are dashes rather than zeros.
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
  // The time is compared as well as the bytes, since rewriting the table with the same content
  // would leave the bytes equal.
  const auto before = fs::last_write_time(at("table_2024.txt"));
  const auto names = directory_names();
  ASSERT_EQ(summary({"--csv", "2024"}).status, 0);
  EXPECT_EQ(read("table_2024.txt"), table);
  EXPECT_EQ(fs::last_write_time(at("table_2024.txt")), before);
  EXPECT_EQ(directory_names(), names);  // no runReport.txt
  EXPECT_TRUE(fs::is_empty(at("debug")));
}

// With placeholder labels alone, the year comes from the environment, here 2023, and not from the
// key 2024. The three rows hold missing values only, so each line of the export is a stamp
// followed by three empty fields.
TEST_F(Summary, TableWithoutDatedLabelsIsOfTheCurrentYear) {
  write_configuration();
  write("table_2024.txt", file_text(placeholder_table(3)));
  const SummaryOutcome o = summary({"2024", "--table-csv", "out.csv"}, 2023);
  ASSERT_EQ(o.status, 0) << o.errors;
  EXPECT_NE(o.out.find("row 1 is 2023-01-01 01:00 (no row label names a date: this year)"), std::string::npos);
  EXPECT_EQ(read("out.csv"),
            "time_ending,RIV1,LAK2,CRK3\n2023-01-01T01:00,,,\n2023-01-01T02:00,,,\n2023-01-01T03:00,,,\n");
}

// The two exports are made in order, picture first, and a failure in the second does not take back
// the first. A second run with a name that can be opened then checks the content of the CSV.
TEST_F(Summary, WritesTheHydrographAndTheTableCsv) {
  write_table();
#ifdef _WIN32
  // Windows drops "sub/.." from a name before it looks for sub/.
  const std::string unwritable = "sub/t.csv";
#else
  // Elsewhere the system looks up sub/ before it follows "..", so the open fails although the name
  // would reduce to t.csv.
  const std::string unwritable = "sub/../t.csv";
#endif
  const SummaryOutcome o = summary({"--svg=h.svg", "--table-csv", unwritable, "2024"});
  // sub/ does not exist: the export fails after the picture was written.
  EXPECT_EQ(o.status, summary_failure);
  // The message gives the name as it was typed, not a shortened form of it.
  EXPECT_EQ(o.errors, "kestrune-summary: cannot open " + unwritable + " for writing: No such file or directory\n");
  EXPECT_NE(read("h.svg").find("data-location=\"CRK3\""), std::string::npos);

  ASSERT_EQ(summary({"--table-csv", "t.csv", "2024"}).status, 0);
  const std::string csv = read("t.csv");
  EXPECT_TRUE(csv.starts_with("time_ending,RIV1,LAK2,CRK3\n2024-01-01T01:00,1.500,,3.000\n")) << csv.substr(0, 80);
  // Row 11 is the first of RIV1's gap, so both RIV1 and LAK2 are empty fields and only CRK3 has a
  // value.
  EXPECT_NE(csv.find("\n2024-01-01T11:00,,,3.000\n"), std::string::npos);
}

// The output name is held against the table and the configuration as files, not as text:
// "./table_2024.txt" is refused like "table_2024.txt". The refusal is a failure, not a usage
// error, because it takes reading the configuration to know the table's name.
TEST_F(Summary, NeverWritesOverItsInputs) {
  write_table();
  const std::string table = read("table_2024.txt");
  for (const char* target : {"table_2024.txt", "./table_2024.txt", "2024_Kestrune.cfg"}) {
    const SummaryOutcome o = summary({"2024", "--table-csv", target});
    EXPECT_EQ(o.status, summary_failure) << target;
    EXPECT_EQ(o.errors, "kestrune-summary: will not write over " + std::string(target) + ": it is an input\n");
  }
  // Compared after all three attempts, so a write that was reported as refused but still happened
  // would be found here.
  EXPECT_EQ(read("table_2024.txt"), table);
  EXPECT_EQ(read("2024_Kestrune.cfg"), configuration());
}

// /dev/full can be opened, but writing to it fails for lack of space, so this reaches the error of
// the write and not that of the open. Systems without the device skip the test.
TEST_F(Summary, AFailedWriteIsAnError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  write_table();
  const SummaryOutcome o = summary({"2024", "--svg", "/dev/full"});
  EXPECT_EQ(o.status, summary_failure);
  EXPECT_EQ(o.errors, "kestrune-summary: error writing /dev/full: No space left on device\n");
}

#ifndef _WIN32
// Each output file is replaced whole: a write that fails part way (files may
// not grow past a few hundred bytes) leaves the previous file byte for byte,
// and no temporary file.
TEST_F(Summary, AFailedOutputFileKeepsThePreviousOne) {
  write_table();
  for (const char* option : {"--svg", "--table-csv"}) {
    // Mixed line endings make a copy that went through any line-end conversion differ from the
    // original.
    const std::string previous = "the previous output\nkept\r\n";
    write("out.txt", previous);
    // Taken after out.txt was written, so the set includes it, and a leftover temporary file would
    // be one name more.
    const auto names = directory_names();
    // Declared outside the block so that the outcome survives the end of the cap.
    SummaryOutcome o;
    {
      // Both outputs are longer than 300 bytes; the CSV alone has 49 lines. The cap is confined to
      // this block, so the checks below and the next round's write of the previous text run
      // without it.
      const FileSizeCap cap(300);
      o = summary({"2024", option, "out.txt"});
    }
    EXPECT_EQ(o.status, summary_failure) << option;
    EXPECT_EQ(o.errors, "kestrune-summary: error writing out.txt: File too large\n") << option;
    EXPECT_EQ(read("out.txt"), previous) << option;
    EXPECT_EQ(directory_names(), names) << option;
  }
  // Without the cap it is replaced.
  ASSERT_EQ(summary({"2024", "--table-csv", "out.txt"}).status, 0);
  EXPECT_TRUE(read("out.txt").starts_with("time_ending,RIV1,LAK2,CRK3\n"));
}
#endif

// Each form of output on the standard stream has to notice the failure: the columns, the CSV
// summary, the exported table and the help text. A status of 0 here would let a script take a
// cut-off output for a complete one.
TEST_F(Summary, AFailedStandardOutputIsAnError) {
  write_table();
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"2024"}, {"--csv", "2024"}, {"--table-csv", "-", "2024"}, {"--help"}}) {
    // The streams are built by hand instead of through summary(), because the output stream has to
    // be broken before the run begins.
    std::ostringstream out;
    std::ostringstream errors;
    // With badbit set, each insertion does nothing and the stream stays failed, so the state can
    // be checked at the end. The error stream is separate and still takes the message.
    out.setstate(std::ios::badbit);
    const SummaryEnvironment env{dir_, arguments, 2026, out, errors};
    EXPECT_EQ(run_summary(env), summary_failure) << arguments.front();
    EXPECT_EQ(errors.str(), "kestrune-summary: error writing standard output: the output stream failed\n");
  }
}

// A period is given by its limits in time, while rows are named by the end of their hour. From
// 08:00 the first full hour ends at 09:00, which is row 9; up to 12:00 the last is row 12. That
// leaves four rows, and the header line still describes the whole table of 48.
TEST_F(Summary, APeriodInEveryOutput) {
  write_table();
  // Rows 9-12: RIV1 has values on rows 9-10 and misses 11-12.
  const std::vector<std::string> period = {"--from", "2024-01-01T08:00", "--to", "2024-01-01T12:00"};
  std::vector<std::string> arguments = period;
  for (const char* a : {"--table-csv", "t.csv", "--units", "m3/s", "2024"}) arguments.emplace_back(a);
  const SummaryOutcome o = summary(arguments);
  ASSERT_EQ(o.status, 0) << o.errors;
  EXPECT_TRUE(o.out.starts_with(
      "table_2024.txt: 48 hourly rows, 3 locations; row 1 is 2024-01-01 01:00 (year from the row labels)\n"
      "period: rows 9 to 12, the hours ending 2024-01-01 09:00 to 2024-01-01 12:00\n"))
      << o.out;
  // RIV1's gap of rows 11-20 is cut at the end of the period, so its longest gap is 2 hours and
  // not 10.
  EXPECT_NE(o.out.find("\nRIV1           2        2            2  2024-01-01 11:00  2024-01-01 12:00  "
                       "2024-01-01 09:00  2024-01-01 10:00"),
            std::string::npos)
      << o.out;
  // The stamps begin at 09:00 and not at 01:00: the rows of a period keep their place in the year.
  // The units appear in the location columns' names only, not in time_ending.
  EXPECT_EQ(read("t.csv"),
            "time_ending,RIV1 [m3/s],LAK2 [m3/s],CRK3 [m3/s]\n2024-01-01T09:00,9.500,,3.000\n"
            "2024-01-01T10:00,10.500,,3.000\n2024-01-01T11:00,,,3.000\n2024-01-01T12:00,,,3.000\n");

  arguments = period;
  for (const char* a : {"--gaps", "--csv", "2024"}) arguments.emplace_back(a);
  // CRK3 misses nothing and has no line. LAK2's gap fills the period and counts 4 hours, not the
  // 48 of the table.
  EXPECT_EQ(summary(arguments).out,
            "location,gap_from,gap_to,gap_hours\n"
            "RIV1,2024-01-01T11:00,2024-01-01T12:00,2\n"
            "LAK2,2024-01-01T09:00,2024-01-01T12:00,4\n");
  // --min-hours: the shorter gap left out, and counted in the columns' form.
  arguments.insert(arguments.end() - 1, {"--min-hours", "3"});
  EXPECT_EQ(summary(arguments).out,
            "location,gap_from,gap_to,gap_hours\n"
            "LAK2,2024-01-01T09:00,2024-01-01T12:00,4\n");
  // Without --csv the same request gives the columns' form, where a line above the gaps tells how
  // many were left out: one, RIV1's of 2 hours.
  std::erase(arguments, std::string("--csv"));
  const std::string columns = summary(arguments).out;
  EXPECT_NE(columns.find("\ngaps of 3 hours or more (shorter gaps left out: 1)\n"
                         "location  gap from          gap to            hours\n"
                         "LAK2      2024-01-01 09:00  2024-01-01 12:00      4\n"),
            std::string::npos)
      << columns;

  // The table ends at 2024-01-03 00:00, so a period from March holds none of its rows. The message
  // names the hours that the table does cover.
  const SummaryOutcome beyond = summary({"--from", "2024-03-01", "2024"});
  EXPECT_EQ(beyond.status, summary_failure);
  EXPECT_EQ(beyond.errors,
            "kestrune-summary: no row of table_2024.txt lies in the period asked for (its 48 rows are the hours "
            "ending 2024-01-01 01:00 to 2024-01-03 00:00)\n");
}

// A table with a header and no rows, and no period asked for: said as it
// is, not as a period that holds no row.
TEST_F(Summary, ATableWithoutRowsIsSaidAsSuch) {
  write_configuration();
  write("table_2024.txt", file_text({table_header()}));
  const SummaryOutcome outcome = summary({"2024"});
  EXPECT_EQ(outcome.status, summary_failure);
  EXPECT_EQ(outcome.errors, "kestrune-summary: table_2024.txt holds a header and no rows\n");
  EXPECT_EQ(outcome.out, "");
}

// A dash sends an export to standard output, and the summary itself is then left out so that the
// stream can be piped on as one clean document.
TEST_F(Summary, AnExportToStandardOutputHasItToItself) {
  write_table();
  const SummaryOutcome csv = summary({"--table-csv", "-", "2024"});
  ASSERT_EQ(csv.status, 0) << csv.errors;
  EXPECT_TRUE(csv.out.starts_with("time_ending,RIV1,LAK2,CRK3\n2024-01-01T01:00,1.500,,3.000\n")) << csv.out;
  // One header line and 48 rows; a summary printed before or after the export would raise the
  // count.
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 49);
  // Even with --csv asked for, only the picture is written: the text begins with the svg element
  // and ends with its closing tag.
  const SummaryOutcome svg = summary({"--svg=-", "--csv", "2024"});
  ASSERT_EQ(svg.status, 0) << svg.errors;
  EXPECT_TRUE(svg.out.starts_with("<svg ")) << svg.out.substr(0, 80);
  EXPECT_TRUE(svg.out.ends_with("</svg>\n"));
  // The directory holds the inputs and debug only, so "-" was not taken as the name of a file to
  // create.
  EXPECT_TRUE(directory_names() == std::set<std::string>({"debug", "2024_Kestrune.cfg", "table_2024.txt"}));
}

TEST_F(Summary, TwoOutputsNamingOneFileAreRefused) {
  write_table();
  write("old.svg", "kept");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"same", "same"}, {"-", "-"}, {"same", "./same"}, {"sub/../same", "same"}, {"old.svg", "./old.svg"}};
  for (const auto& [svg, csv] : cases) {
    const SummaryOutcome o = summary({"--svg", svg, "--table-csv", csv, "2024"});
    EXPECT_EQ(o.status, summary_usage_error) << svg << " " << csv;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.errors, "kestrune-summary: --svg " + svg + " and --table-csv " + csv +
                            " name the same file\nTry 'kestrune-summary --help'.\n");
  }
  EXPECT_EQ(read("old.svg"), "kept");
  // The refusal came first: neither export created the file.
  EXPECT_FALSE(fs::exists(at("same")));
  // Different files, or one of them standard output, are fine.
  EXPECT_EQ(summary({"--svg", "-", "--table-csv", "same", "2024"}).status, 0);
  EXPECT_EQ(summary({"--svg", "same.svg", "--table-csv", "same", "2024"}).status, 0);
}

// The status is the number of the read error, 29, so a caller can tell a missing file from other
// failures. The first line names the file, the second what it was needed for.
TEST_F(Summary, MissingConfiguration) {
  const SummaryOutcome o = summary({"2024"});
  EXPECT_EQ(o.status, 29);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.errors,
            "kestrune-summary: error 29: file not found, file 2024_Kestrune.cfg\n"
            "kestrune-summary: cannot read the configuration of key 2024\n");
}

// A key that is no number gets an explanation first and then the conversion error, whose number 64
// becomes the status. No file is looked for, so the test writes none.
TEST_F(Summary, KeyReadLikeARunsKey) {
  // The first four characters count: 24xx is no number, and the summary
  // stops at the conversion report as a run does.
  const SummaryOutcome o = summary({"24xx"});
  EXPECT_EQ(o.status, 64);
  EXPECT_EQ(o.errors,
            "kestrune-summary: the key must be a number (its first four characters name the configuration: 2024 "
            "reads 2024_Kestrune.cfg), not \"24xx\"\n"
            "kestrune-summary: error 64: input conversion error, file internal read\n"
            "kestrune-summary: cannot read the configuration of key 24xx\n");
}

// The configuration reader's own lines, a note the summary goes on after
// and the lines of a stop, go out under the summary's name.
TEST_F(Summary, TheConfigurationReadersLinesNameTheSummary) {
  write_table();
  // The worked configuration counts three locations, so these two lines come after the last name
  // that is used. They lead to a note and the status stays 0.
  write("2024_Kestrune.cfg", configuration() + "EXT1\nEXT2\n");
  SummaryOutcome o = summary({"2024"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.errors,
            "kestrune-summary: note: 2024_Kestrune.cfg line 4 says Locations: 3 and 2 more lines follow, not used: "
            "EXT1, EXT2; raise the count to use them as locations\n");

  // Three locations counted, two named.
  std::string short_count = configuration("provider_hourly.txt", "table_2024.txt", {"RIV1", "LAK2"});
  // The text "Locations: 2" is 12 characters long, and the replacement has the same length. If
  // configuration() ever wrote the count differently, find would return npos and replace would
  // throw, so the test cannot pass unnoticed on an unchanged text.
  short_count.replace(short_count.find("Locations: 2"), 12, "Locations: 3");
  write("2024_Kestrune.cfg", short_count);
  o = summary({"2024"});
  // With a name missing, the reader runs into the end of the file, so the status is 24 here,
  // against 0 for lines left over above.
  EXPECT_EQ(o.status, 24);
  EXPECT_EQ(o.errors,
            "kestrune-summary: 2024_Kestrune.cfg line 4 says Locations: 3 but only 2 names follow: add the missing "
            "names, one per line, or lower the count\n"
            "kestrune-summary: error 24: end of file during read, file 2024_Kestrune.cfg\n"
            "kestrune-summary: cannot read the configuration of key 2024\n");
}

// A summary only reads, so a table that is not there is an error and no empty one is left behind.
// The second message says where the name came from, the configuration.
TEST_F(Summary, MissingTableIsNotCreated) {
  write_configuration();
  const SummaryOutcome o = summary({"2024"});
  EXPECT_EQ(o.status, 29);
  EXPECT_EQ(o.errors,
            "kestrune-summary: error 29: file not found, file table_2024.txt\n"
            "kestrune-summary: cannot read the hourly table named by 2024_Kestrune.cfg\n");
  EXPECT_FALSE(fs::exists(at("table_2024.txt")));
}

// A file without even a header line is an end of file during reading. It differs from a missing
// file, which is error 29.
TEST_F(Summary, EmptyTable) {
  write_configuration();
  write("table_2024.txt", "");
  const SummaryOutcome o = summary({"2024"});
  EXPECT_EQ(o.status, 24);
  EXPECT_TRUE(o.errors.starts_with("kestrune-summary: error 24: end of file during read, file table_2024.txt\n"));
}

TEST_F(Summary, UnreadableValuesAreNamed) {
  write_configuration();
  write("table_2024.txt", file_text({table_header(), table_row(placeholder, {"1.0", "abc", "2.0"})}));
  const SummaryOutcome o = summary({"2024"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.errors,
            "kestrune-summary: table_2024.txt line 2: a value that cannot be read counts as missing (LAK2)\n");
}

// Blank fields are erased values, kept as missing and named like unreadable
// ones; a row that no longer lines up stops the summary with the run's
// message under the summary's name, and its status.
TEST_F(Summary, BlankValuesAreMissingAndMisshapenRowsStop) {
  write_configuration();
  // Two blanks in one row give a single message that lists both locations.
  write("table_2024.txt", file_text({table_header(), table_row(placeholder, {"1.0", "", ""})}));
  SummaryOutcome o = summary({"2024"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.errors,
            "kestrune-summary: table_2024.txt line 2: a value that cannot be read counts as missing (LAK2, CRK3)\n");

  // The last row has its label of 16 characters and one value of 12, 28 in all, where three
  // columns need 16 + 3 * 12 = 52. The second value would take characters 29-40, which is why LAK2
  // is the name in the message. Nothing is summarised, so the output is empty.
  write("table_2024.txt",
        file_text({table_header(), table_row(placeholder, {"1.0", "2.0", "3.0"}), "2024-01-01 02:00       1.000"}));
  o = summary({"2024"});
  EXPECT_EQ(o.status, 65);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.errors,
            "kestrune-summary: table_2024.txt line 3 is 28 characters long where the header's 3 columns need 52 (16 "
            "for the label, 12 for each value): from the value of LAK2 (characters 29-40) on, the values no longer "
            "stand under their names; restore the value, or -999.000 for a missing one\n");
}

TEST_F(Summary, HelpVersionAndWrongArguments) {
  EXPECT_EQ(summary({"--help"}).out, summary_usage());
  EXPECT_EQ(summary({"-h"}).out, summary_usage());
  EXPECT_EQ(summary({"-h"}).status, 0);
  // The option is heeded after the key too, and it answers before any file is read: no
  // configuration exists in this test.
  EXPECT_EQ(summary({"2024", "--version"}).out, "kestrune-summary " + std::string(program_version()) + "\n");
  const SummaryOutcome none = summary({});
  EXPECT_EQ(none.status, summary_usage_error);
  EXPECT_EQ(none.errors, "kestrune-summary: no key given\nTry 'kestrune-summary --help'.\n");
  EXPECT_EQ(summary({"--svg"}).status, summary_usage_error);
  // None of these calls wrote anything; only the fixture's own debug directory is there.
  EXPECT_TRUE(directory_names() == std::set<std::string>{"debug"});
}

// After the turn of the year the configuration names the new table:
// --table looks at last year's under the same names, and --year sets the
// year of a table whose labels name none.
TEST_F(Summary, AnotherTableAndAnotherYear) {
  write_configuration();
  // The configured table holds 9.0 throughout, so a summary that read it in place of old.txt would
  // show other figures.
  write("table_2024.txt", file_text({table_header(), table_row(placeholder, {"9.0", "9.0", "9.0"})}));
  write("old.txt", file_text({table_header(), table_row("2023-01-01 01:00", {"1.0", "2.0", "3.0"}),
                              table_row("2023-01-01 02:00", {"1.5", "-999.000", "3.5"})}));
  const SummaryOutcome old = summary({"--table", "old.txt", "--csv", "2024"});
  EXPECT_EQ(old.status, 0) << old.errors;
  EXPECT_EQ(old.errors, "");
  // RIV1 has two values in old.txt, against one row in the configured table. The stamp below shows
  // that the year 2023 comes from that table's own labels, not from the key.
  EXPECT_NE(old.out.find("RIV1,2,"), std::string::npos) << old.out;
  EXPECT_NE(old.out.find("2023-01-01T02:00"), std::string::npos) << old.out;
  const SummaryOutcome columns = summary({"--table=old.txt", "2024"});
  EXPECT_TRUE(
      columns.out.starts_with("old.txt: 2 hourly rows, 3 locations; row 1 is 2023-01-01 01:00 (year from the "
                              "row labels)\n"))
      << columns.out;

  // The configured table's labels name no date: --year says whose hours.
  const SummaryOutcome year = summary({"--year", "2020", "2024"});
  EXPECT_EQ(year.status, 0);
  EXPECT_TRUE(
      year.out.starts_with("table_2024.txt: 1 hourly rows, 3 locations; row 1 is 2020-01-01 01:00 (year "
                           "from --year)\n"))
      << year.out;
  // Labels of another year are overruled, and said to be.
  const SummaryOutcome overruled = summary({"--table", "old.txt", "--year", "2022", "2024"});
  EXPECT_EQ(overruled.errors,
            "kestrune-summary: the row labels of old.txt name hours of another year than 2022; the "
            "rows are taken as hours of 2022 (--year)\n");

  const SummaryOutcome missing = summary({"--table", "none.txt", "2024"});
  EXPECT_EQ(missing.status, 29);
  // The second line blames --table here, where a table named by the configuration is reported
  // under the configuration's name.
  EXPECT_EQ(missing.errors,
            "kestrune-summary: error 29: file not found, file none.txt\n"
            "kestrune-summary: cannot read the hourly table given by --table\n");
  // Too short, the year zero, a letter among the digits, and too long: each is refused as a usage
  // error.
  for (const char* wrong : {"24", "0000", "20x4", "12345"}) {
    const SummaryOutcome refused = summary({"--year", wrong, "2024"});
    EXPECT_EQ(refused.status, summary_usage_error) << wrong;
    EXPECT_EQ(refused.errors, "kestrune-summary: --year needs a year of four digits, such as --year 2024, not " +
                                  std::string(wrong) + "\nTry 'kestrune-summary --help'.\n");
  }
}

// One command line and what the parser should make of it. An empty string for svg, table_csv or
// key means that the option or key was not given. For a refused line only the message is compared,
// so the other expectations are filled in but not used.
struct ArgumentCase {
  std::vector<std::string> arguments;
  const char* wrong;  // nullptr: accepted
  bool csv;
  const char* svg;
  const char* table_csv;
  const char* key;
  // Last and with a default, so that only the cases about help need to give it.
  bool help = false;
};

class Arguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, AreReadOrRefused) {
  const ArgumentCase& c = GetParam();
  SummaryOptions o;
  // The parser returns a message when it refuses the arguments and nothing when it accepts them;
  // the options come back through the second parameter.
  const auto wrong = parse_summary_arguments(c.arguments, o);
  if (c.wrong != nullptr) {
    ASSERT_TRUE(wrong.has_value());
    EXPECT_EQ(*wrong, c.wrong);
    return;
  }
  ASSERT_FALSE(wrong.has_value()) << *wrong;
  EXPECT_EQ(o.csv, c.csv);
  EXPECT_EQ(o.help, c.help);
  // value_or turns an option that was not given into the empty string, the form the cases use for
  // it.
  EXPECT_EQ(o.svg.value_or(""), c.svg);
  EXPECT_EQ(o.table_csv.value_or(""), c.table_csv);
  EXPECT_EQ(o.key.value_or(""), c.key);
}

// Several cases fix where options end. After "--" each argument is positional, so {"--", "--csv"}
// has the key --csv, and in {"--", "2024", "--csv"} the last one is an ignored extra. Without it,
// an option after the key still counts, as in {"2024", "2025", "--csv"}. A text such as -12 is no
// option, so it can serve as a key or as a file name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Arguments,
    ::testing::Values(
        ArgumentCase{{"2024"}, nullptr, false, "", "", "2024"},
        ArgumentCase{{"--csv", "2024", "--svg", "a.svg"}, nullptr, true, "a.svg", "", "2024"},
        ArgumentCase{{"--table-csv=x.csv", "7"}, nullptr, false, "", "x.csv", "7"},
        ArgumentCase{{"--", "--csv"}, nullptr, false, "", "", "--csv"},
        ArgumentCase{{"-12"}, nullptr, false, "", "", "-12"},
        // No option is taken for an option's value, in either form.
        ArgumentCase{{"--svg", "--csv", "2024"}, "--svg needs a file name, not the option --csv", false, "", "", ""},
        ArgumentCase{{"--svg", "--log", "2024"}, "--svg needs a file name, not the option --log", false, "", "", ""},
        ArgumentCase{{"--svg=--log", "2024"}, "--svg needs a file name, not the option --log", false, "", "", ""},
        ArgumentCase{{"--table-csv", "-h", "1"}, "--table-csv needs a file name, not the option -h", false, "", "", ""},
        ArgumentCase{{"--units", "--", "1"}, "--units needs a text, not the option --", false, "", "", ""},
        ArgumentCase{{"--year", "--csv", "1"},
                     "--year needs a year, such as --year 2024, not the option --csv",
                     false,
                     "",
                     "",
                     ""},
        ArgumentCase{{"--svg", "-12", "2024"}, nullptr, false, "-12", "", "2024"},  // a key may begin with -
        // After the key, other arguments are ignored, as kestrune ignores them.
        ArgumentCase{{"2024", "2025"}, nullptr, false, "", "", "2024"},
        ArgumentCase{{"2024", "2025", "--csv"}, nullptr, true, "", "", "2024"},
        ArgumentCase{{"--", "2024", "--csv"}, nullptr, false, "", "", "2024"},
        ArgumentCase{{"-h"}, nullptr, false, "", "", "", true},
        ArgumentCase{{"2024", "-h"}, nullptr, false, "", "", "2024", true},
        ArgumentCase{{"--", "-h"}, nullptr, false, "", "", "-h"},
        ArgumentCase{{"--svg", "-", "--table-csv=-", "1"}, nullptr, false, "-", "-", "1"},
        ArgumentCase{{}, "no key given", false, "", "", ""},
        ArgumentCase{{"2024", "--svg"}, "--svg needs a file name", false, "", "", ""},
        ArgumentCase{{"2024", "--svg="}, "--svg needs a file name", false, "", "", ""},
        ArgumentCase{{"2024", "--csv=yes"}, "option --csv takes no value", false, "", "", ""},
        ArgumentCase{{"2024", "--cvs"}, "unknown option --cvs", false, "", "", ""},
        ArgumentCase{{"2024", "--gaps", "--min-hours"}, "--min-hours needs a number of hours", false, "", "", ""},
        ArgumentCase{{"2024", "--gaps", "--min-hours", "0"},
                     "--min-hours needs a whole number of hours from 1 to 8784, not 0",
                     false,
                     "",
                     "",
                     ""},
        ArgumentCase{{"2024", "--gaps", "--min-hours=1.5"},
                     "--min-hours needs a whole number of hours from 1 to 8784, not 1.5",
                     false,
                     "",
                     "",
                     ""},
        ArgumentCase{{"2024", "--svg", "a.svg", "--min-hours", "8785"},
                     "--min-hours needs a whole number of hours from 1 to 8784, not 8785",
                     false,
                     "",
                     "",
                     ""},
        ArgumentCase{{"2024", "--min-hours", "3"}, "--min-hours goes with --gaps or --svg", false, "", "", ""}),
    [](const auto& p) {
      // GoogleTest requires unique case names, so the index goes in along with the arguments,
      // which make a failing case recognisable in the report.
      return kestrune::test_names::numbered_case_name(p.index, kestrune::test_names::joined(p.param.arguments));
    });

// The options may be written with "=" or with the value as the next argument, and both forms are
// mixed here in one line.
TEST(SummaryArguments, PeriodUnitsAndPictureOptions) {
  SummaryOptions o;
  const std::vector<std::string> all = {"--from", "2024-12-10", "--to=2024-12-12T06:00", "--units",        "m3/s",
                                        "--log",  "--gaps",     "--shared-scale",        "--min-hours=24", "2024"};
  ASSERT_FALSE(parse_summary_arguments(all, o).has_value());
  EXPECT_TRUE(o.log && o.gaps && o.shared_scale);
  EXPECT_EQ(o.min_hours, 24);
  EXPECT_EQ(o.units.value_or(""), "m3/s");
  ASSERT_TRUE(o.from && o.to);
  // Both limits are counted in hours. A date without an hour means its midnight, so from 10
  // December to 06:00 on the 12th is 54 hours.
  EXPECT_EQ(*o.to - *o.from, 2 * 24 + 6);

  // Dates are checked against the calendar, so 30 February is refused. The start must lie strictly
  // before the end: equal limits would make an empty period. The messages repeat the limits as
  // they were typed.
  const std::pair<std::vector<std::string>, std::string> wrong[] = {
      {{"--from", "2024-02-30", "1"}, "--from needs a date YYYY-MM-DD or an hour YYYY-MM-DDTHH:00, not 2024-02-30"},
      {{"--to=tomorrow", "1"}, "--to needs a date YYYY-MM-DD or an hour YYYY-MM-DDTHH:00, not tomorrow"},
      {{"--from", "2024-01-02", "--to", "2024-01-01", "1"}, "--from 2024-01-02 is not before --to 2024-01-01"},
      {{"--from", "2024-01-01T06:00", "--to", "2024-01-01T06:00", "1"},
       "--from 2024-01-01T06:00 is not before --to 2024-01-01T06:00"},
      {{"1", "--units"}, "--units needs a text"},
      {{"1", "--from="}, "--from needs a date"},
      {{"1", "--log=yes"}, "option --log takes no value"},
  };
  for (const auto& [arguments, message] : wrong) {
    const auto got = parse_summary_arguments(arguments, o);
    ASSERT_TRUE(got.has_value()) << message;
    EXPECT_EQ(*got, message);
  }
}

// The answer is empty for an argument that is not exactly one of the two options, and a key must
// get that empty answer. A prefix, a trailing space, another case or an option glued to a key do
// not match. Unlike the summary, kestrune does not take -h as help.
TEST(KestruneInformation, OnlyTheExactOptionsAnswer) {
  EXPECT_TRUE(kestrune_information("--help").starts_with("Usage: kestrune KEY\n"));
  EXPECT_EQ(kestrune_information("--version"), "kestrune " + std::string(program_version()) + "\n");
  for (const char* key : {"2024", "", "--hel", "--help ", "-h", "--Version", "2024--help"}) {
    EXPECT_EQ(kestrune_information(key), "") << key;
  }
}

}  // namespace
}  // namespace kestrune::test

namespace kestrune::test {
namespace {

// The year is chosen once for the whole table, and each hour then comes from the row number. So
// row 2 is exported as 2025-01-01T02:00 although its label says 2024, with its values unchanged.
// The conflict gives a note and not a failure.
TEST_F(Summary, LabelsOfTwoYearsTakeTheLatestWithANote) {
  // A run of 2025 named row 1; row 2 keeps its label of 2024.
  write_configuration();
  write("table_2024.txt", file_text({table_header(), table_row("2025-01-01 01:00", {"1.000", "2.000", "3.000"}),
                                     table_row("2024-01-01 02:00", {"4.000", "5.000", "6.000"})}));
  const SummaryOutcome o = summary({"2024", "--csv", "--table-csv", "t.csv"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.errors,
            "kestrune-summary: the row labels of table_2024.txt name hours of 2 years; the rows are taken as hours of "
            "the latest, 2025\n");
  EXPECT_EQ(read("t.csv"),
            "time_ending,RIV1,LAK2,CRK3\n2025-01-01T01:00,1.000,2.000,3.000\n2025-01-01T02:00,4.000,5.000,6.000\n");
}

}  // namespace
}  // namespace kestrune::test

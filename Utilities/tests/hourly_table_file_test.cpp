// SPDX-License-Identifier: Apache-2.0
// The hourly table file: its load (rows the plain layout cannot take whole,
// the row limit), the failures to open it, and a rewrite that never leaves a
// half-written table.
#include "Utilities/hourly_table_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>

#include "textrecords/tests/file_size_cap.h"
#endif

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Utilities/run_sequence.h"
#include "Utilities/tests/run_fixture.h"

namespace kestrune::test {
namespace {

class TableFile : public RunFixture {
 protected:
  // The merge of `provider` into `table` both ways: spliced (a merge that
  // notes no changes) and read, merged and written (one that notes them).
  // Both succeed and give the same table, left in table_2024.txt.
  void expect_spliced_as_read_and_written(const std::vector<std::string>& table, const std::string& provider) {
    const auto fresh = [&] {
      write("table_2024.txt", file_text(table));
      write("provider_hourly.txt", provider);
    };
    fresh();
    const RunOutcome spliced = run();
    const std::string spliced_table = read("table_2024.txt");
    fresh();
    const RunOutcome read_and_written = run_with(false, std::string("changes.csv"));

    EXPECT_EQ(spliced.status, 0) << spliced.errors;
    EXPECT_EQ(read_and_written.status, 0) << read_and_written.errors;
    EXPECT_TRUE(same_text(spliced_table, read("table_2024.txt")));
  }
};

TEST_F(TableFile, TableThatCannotBeOpenedStopsTheRun) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\n");
  fs::create_directory(at("table_2024.txt"));

  const RunOutcome outcome = run();

  std::vector<std::string> console = opening_lines();
  console.push_back(" Problems opening :table_2024.txt" + blanks(26));
  EXPECT_TRUE(same_text(outcome.console, console_text(console)));
  EXPECT_EQ(outcome.errors,
            "kestrune: error 30: open failure (Is a directory), file table_2024.txt\nProgram aborted @ 42\n");
  EXPECT_EQ(outcome.status, 30);
  EXPECT_EQ(read("runReport.txt"), started);
}

TEST_F(TableFile, TableThatCannotBeCreatedStopsTheRun) {
  write("2024_Kestrune.cfg", configuration("provider_hourly.txt", "nodir/table_2024.txt"));
  write("provider_hourly.txt", "RIV1\n");

  const RunOutcome outcome = run();

  std::vector<std::string> console = opening_lines();
  console[3] = "Table file  nodir/table_2024.txt" + blanks(40);
  console.push_back(" Problems opening :nodir/table_2024.txt" + blanks(30));  // 50 characters of the name
  EXPECT_TRUE(same_text(outcome.console, console_text(console)));
  EXPECT_EQ(outcome.errors,
            "kestrune: error 30: open failure (No such file or directory), file nodir/table_2024.txt\n"
            "Program aborted @ 42\n");
  EXPECT_EQ(outcome.status, 30);
}

TEST_F(TableFile, EmptyTableEndsTheRunAtTheHeaderRead) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\n");
  write("table_2024.txt", "");

  const RunOutcome outcome = run();

  EXPECT_TRUE(same_text(outcome.console, console_text(opening_lines())));
  EXPECT_EQ(outcome.errors, "kestrune: error 24: end of file during read, file table_2024.txt\n");
  EXPECT_EQ(outcome.status, 24);
  EXPECT_EQ(read("table_2024.txt"), "");
}

TEST_F(TableFile, LoadTakesAtMost8784Rows) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\n");
  std::vector<std::string> table = placeholder_table(8784);
  table[8784] = table_row("2025-01-01 00:00", {"1.000", "2.000", "3.000"});
  std::vector<std::string> longer = table;
  for (int extra = 0; extra < 6; ++extra) longer.push_back(table_row("2025-01-01 01:00", {"7.000", "abc", "7.000"}));
  write("table_2024.txt", file_text(longer));

  const RunOutcome outcome = run();

  std::vector<std::string> console = opening_lines();
  append(console, loaded_table_lines(8784));
  EXPECT_TRUE(outcome.console.starts_with(console_text(console))) << outcome.console.substr(0, 1000);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

// A row holding a field that cannot be read keeps its label and its other
// fields; the field becomes missing and the load goes on to the end.
TEST_F(TableFile, UnreadableValueIsKeptAsMissingAndTheLoadGoesOn) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\n");
  std::vector<std::string> table = placeholder_table(8784);
  table[3] = table_row("2024-01-01 03:00", {"1.000", "abc", "3.000"});             // line 4
  table[4] = blanks(52);                                                           // line 5
  table[5] = table_row("2024-01-01 05:00", {"************", "-2.500", "12.345"});  // line 6
  table[9] = table_row("label of row 9  ", {"x1", "9.000", "2024-01-09"});         // line 10
  table[8784] = table_row("2025-01-01 00:00", {"8.000", "8.000", "8.000"});
  write("table_2024.txt", file_text(table));

  const RunOutcome outcome = run();

  std::vector<std::string> console = opening_lines();
  append(console, {" Unreadable value kept as missing at line            4 (LAK2)",
                   " Unreadable value kept as missing at line            5 (RIV1, LAK2, CRK3)",
                   " Unreadable value kept as missing at line            6 (RIV1)",
                   " Unreadable value kept as missing at line           10 (RIV1, CRK3)"});
  append(console, loaded_table_lines(8784));
  EXPECT_TRUE(outcome.console.starts_with(console_text(console) + " Input file: ")) << outcome.console.substr(0, 1500);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(outcome.status, 0);

  table[3] = table_row("2024-01-01 03:00", {"1.000", "-999.000", "3.000"});
  table[4] = blanks(16) + missing_field + missing_field + missing_field;
  table[5] = table_row("2024-01-01 05:00", {"-999.000", "-2.500", "12.345"});
  table[9] = table_row("label of row 9  ", {"-999.000", "9.000", "-999.000"});
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

struct ShortRow {
  std::string record;   // a row as it stands in the file
  std::string written;  // the same row after the rewrite
  std::string note;     // the locations of its note on the console, if any
};

// A table whose header names only its first location (two were added at the
// end of the configuration since): its rows need 28 characters.  Fields
// wholly beyond the end of a row read as missing without a word; a field
// that is there reads by the field rule, and one of blanks (even cut short)
// as missing, with a note.
TEST_F(TableFile, FieldsBeyondTheEndOfARowReadAsMissing) {
  const std::vector<ShortRow> rows = {
      {"2024-01-01 01:00       1.000", table_row("2024-01-01 01:00", {"1.000", "-999.000", "-999.000"}), ""},
      {"2024-01-01 02:00       1.000" + blanks(12), table_row("2024-01-01 02:00", {"1.000", "-999.000", "-999.000"}),
       "(LAK2)"},
      {"2024-01-01 03:00" + blanks(12) + "       2.000",
       table_row("2024-01-01 03:00", {"-999.000", "2.000", "-999.000"}), "(RIV1)"},
      {"2024-01-01 04:00       1.000     2.5", table_row("2024-01-01 04:00", {"1.000", "2.500", "-999.000"}), ""},
      {"2024-01-01 05:00       1.000 ", table_row("2024-01-01 05:00", {"1.000", "-999.000", "-999.000"}), "(LAK2)"},
      // a value typed without a decimal point is a whole number
      {"2024-01-01 06:00       1.000    125", table_row("2024-01-01 06:00", {"1.000", "125.000", "-999.000"}), ""},
      {"2024-01-01 07:00       1.000       2.000" + blanks(12),
       table_row("2024-01-01 07:00", {"1.000", "2.000", "-999.000"}), "(CRK3)"},
      {"2024-01-01 08:00" + blanks(36), table_row("2024-01-01 08:00", {"-999.000", "-999.000", "-999.000"}),
       "(RIV1, LAK2, CRK3)"},
      {"2024-01-01 09:00       1.000       2.000       3.000       4.000",
       table_row("2024-01-01 09:00", {"1.000", "2.000", "3.000"}), ""},
  };
  write_configuration();
  write("provider_hourly.txt", "RIV1\n");
  std::vector<std::string> table = placeholder_table(8784, {"RIV1"});
  for (std::size_t k = 0; k < rows.size(); ++k) table[k + 1] = rows[k].record;
  write("table_2024.txt", file_text(table));

  const RunOutcome outcome = run();

  EXPECT_EQ(outcome.status, 0);
  std::string notes;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (rows[k].note.empty()) continue;
    notes +=
        " Unreadable value kept as missing at line " + right(std::to_string(k + 2), 12) + " " + rows[k].note + "\n";
  }
  EXPECT_NE(outcome.console.find(notes + " Found end of existing"), std::string::npos)
      << outcome.console.substr(0, 900);
  EXPECT_NE(outcome.console.find(" Set file length to         8784  hours\n"), std::string::npos);
  const std::vector<std::string> written = file_lines("table_2024.txt");
  ASSERT_EQ(written.size(), 8785U);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(written[k + 1] + ";", rows[k].written + ";") << "row read from " << shown(rows[k].record);
  }
}

// Rows that no longer line up with the header's columns stop the run before
// anything is written, the table as it was.
TEST_F(TableFile, RowsThatNoLongerLineUpStopTheRun) {
  const std::vector<std::string> rows = {
      "",
      "2024-01",
      "2024-01-01 03:00       1.000       2.000",
      "2024-01-01 03:00      1.000       2.000       3.000",
      "2024-01-01 03:00       1.000\t      3.000",
      "2024-01-01 03:00\t      1.000       2.000       3.000",
      "2024-01-01 03:00       1.000       2.000      \x7f"
      "3.000",
  };
  for (const std::string& bad : rows) {
    write_configuration();
    write("provider_hourly.txt", "RIV1\n2024-01-01 05:00 4.5\n");
    std::vector<std::string> table = placeholder_table(8784);
    table[3] = bad;
    write("table_2024.txt", file_text(table));
    const std::string before = read("table_2024.txt");

    const RunOutcome outcome = run();

    EXPECT_EQ(outcome.status, 65) << shown(bad);
    EXPECT_TRUE(outcome.errors.starts_with("kestrune: table_2024.txt line 4 ")) << outcome.errors;
    EXPECT_NE(
        outcome.errors.find(bad.empty() ? "remove a blank line" : "restore the value, or -999.000 for a missing one"),
        std::string::npos)
        << outcome.errors;
    EXPECT_EQ(read("table_2024.txt"), before) << shown(bad);
    EXPECT_EQ(outcome.console.find(" Input file: "), std::string::npos);
  }
}

// A table whose columns were written for two locations, read under a
// configuration of three: the third column is missing on every old row.
TEST_F(TableFile, LocationAddedAtTheEndReadsAsMissing) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\n");
  std::vector<std::string> old_table = placeholder_table(8784, {"RIV1", "LAK2"});
  old_table[2] = table_row("2024-01-01 02:00", {"1.000", "0.000"});
  write("table_2024.txt", file_text(old_table));

  const RunOutcome outcome = run();

  EXPECT_EQ(outcome.status, 0);
  std::vector<std::string> table = placeholder_table(8784);
  table[2] = table_row("2024-01-01 02:00", {"1.000", "0.000", "-999.000"});
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

// Permission bits, symbolic links and file size limits are POSIX matters.
#ifndef _WIN32
// Permission bits as the octal number chmod takes.
std::string octal(fs::perms p) {
  const auto bits = static_cast<unsigned>(p & fs::perms::mask);
  std::string s;
  for (int shift = 9; shift >= 0; shift -= 3) s += static_cast<char>('0' + ((bits >> shift) & 7U));
  return s;
}

class TablePermissions : public RunFixture, public ::testing::WithParamInterface<fs::perms> {};

// The rewrite replaces the table with a new file: the old file's permission
// bits come over, and nothing else is left in the directory.
TEST_P(TablePermissions, AreKeptByTheRewrite) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\n2024-01-01 02:00 4.5\n");
  write("table_2024.txt", file_text(placeholder_table(8784)));
  fs::permissions(at("table_2024.txt"), GetParam());
  const std::set<std::string> names_before = directory_names();

  const RunOutcome outcome = run();

  EXPECT_EQ(outcome.status, 0);
  std::vector<std::string> table = placeholder_table(8784);
  table[2] = table_row("2024-01-01 02:00", {"4.500", "-999.000", "-999.000"});
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
  EXPECT_EQ(octal(fs::status(at("table_2024.txt")).permissions()), octal(GetParam()));
  std::set<std::string> names_after = names_before;
  names_after.insert("runReport.txt");
  EXPECT_EQ(directory_names(), names_after);
}

INSTANTIATE_TEST_SUITE_P(Modes, TablePermissions,
                         ::testing::Values(fs::perms::owner_read | fs::perms::owner_write,
                                           fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                                           fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                               fs::perms::group_write | fs::perms::others_read,
                                           fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_write),
                         [](const ::testing::TestParamInfo<fs::perms>& p) { return "Mode" + octal(p.param); });

// A table kept elsewhere behind a symbolic link: the file it points at gets
// the new table, and the link stays a link.
TEST_F(TableFile, LinkedTableIsRewrittenWhereItLies) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\n2024-01-01 02:00 4.5\n");
  fs::create_directory(at("store"));
  write("store/real_table.txt", file_text(placeholder_table(8784)));
  fs::create_symlink("store/real_table.txt", at("table_2024.txt"));

  const RunOutcome outcome = run();

  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(fs::is_symlink(at("table_2024.txt")));
  std::vector<std::string> table = placeholder_table(8784);
  table[2] = table_row("2024-01-01 02:00", {"4.500", "-999.000", "-999.000"});
  EXPECT_TRUE(same_text(read("store/real_table.txt"), file_text(table)));
  EXPECT_EQ(std::distance(fs::directory_iterator(at("store")), fs::directory_iterator()), 1);
}

#endif

// The console of a run over an existing full table up to the matching lines.
std::vector<std::string> console_through_matching() {
  std::vector<std::string> console = opening_lines();
  append(console, loaded_table_lines(8784));
  append(console, {" Input file: provider_hourly.txt" + blanks(41), " Opened :provider_hourly.txt" + blanks(41)});
  append(console, header_lines({"RIV1"}));
  append(console,
         {" Looking for matching locations", "     QVlocation   entry# gname entry",
          "           1           1 RIV1  RIV1        ", " Configured locations without a provider column: LAK2 CRK3"});
  return console;
}

TEST_F(TableFile, ReadOnlyTableIsNotRewritten) {
#ifndef _WIN32
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not keep root from writing";
#endif
  write_configuration();
  write("provider_hourly.txt", "RIV1\n2024-01-01 02:00 4.5\n");
  const std::string old_table = file_text(placeholder_table(8784));
  write("table_2024.txt", old_table);
  fs::permissions(at("table_2024.txt"), fs::perms::owner_read | fs::perms::group_read);
#ifdef _WIN32
  if (std::ofstream(at("table_2024.txt"), std::ios::app)) {
    fs::permissions(at("table_2024.txt"), fs::perms::owner_write, fs::perm_options::add);
    GTEST_SKIP() << "read-only does not keep this process from writing (Wine run as root)";
  }
#endif
  const std::set<std::string> names_before = directory_names();

  const RunOutcome outcome = run();

  std::vector<std::string> console = console_through_matching();
  console.push_back(" Problems opening table_2024.txt" + blanks(26));
  EXPECT_TRUE(same_text(outcome.console, console_text(console)));
  EXPECT_EQ(outcome.errors, "Program aborted @ 42\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(read("table_2024.txt"), old_table);
  std::set<std::string> names_after = names_before;
  names_after.insert("runReport.txt");
  EXPECT_EQ(directory_names(), names_after);
  // Windows removes no read-only file, the scratch directory's included.
  fs::permissions(at("table_2024.txt"), fs::perms::owner_write, fs::perm_options::add);
}

// A merge's load leaves the rows that read back to their own text in the
// file, and the rewrite copies those no record touches: every row must come
// out as writing its values gives it, copied or not.
TEST_F(TableFile, EveryRowIsWrittenAsItsValuesAreWhetherCopiedOrNot) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\n2024-01-01 05:00 7.25\n2024-01-01 06:00 8\n");
  std::vector<std::string> table = placeholder_table(8784);
  table[1] = table_row("2024-01-01 01:00", {"12.500", "0.001", "-999.000"});
  table[2] = table_row("2024-01-01 02:00", {"0012.500", "-0.000", "16384.001"});
  table[3] = table_row("2024-01-01 03:00", {"125", "-16383.999", "0.000"});
  table[4] = table_row("2024-01-01 04:00", {"16384.002", "99999.992", "-65536.125"});
  table[5] = table_row("2024-01-01 05:00", {"1.000", "2.000", "3.000"});
  table[6] = table_row("2024-01-01 06:00", {"001.000", "2.000", "3.0"});
  table[7] = table_row("2024-01-01 07:00", {"1.000", "2.000", "3.000"}) + " ";
  write("table_2024.txt", file_text(table));

  const RunOutcome outcome = run();

  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(outcome.status, 0);
  table[2] = table_row("2024-01-01 02:00", {"12.500", "0.000", "16384.002"});
  table[3] = table_row("2024-01-01 03:00", {"125.000", "-16383.999", "0.000"});
  table[5] = table_row("2024-01-01 05:00", {"7.250", "2.000", "3.000"});
  table[6] = table_row("2024-01-01 06:00", {"8.000", "2.000", "3.000"});
  table[7] = table_row("2024-01-01 07:00", {"1.000", "2.000", "3.000"});
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

// A merge that notes no changes writes a row it merges into by splicing the
// replaced cells into the row's text; one that notes them reads the row's
// values, merges and writes them all.  Both must give the same table: with
// the provider's columns in another order, a location it lacks, values the
// merge does not take (negative, zero, missing, past the table's limit),
// values written the general way or rounded to zero, a label the record
// changes (hour 24, a placeholder) and a row that does not read back to
// its own text.
TEST_F(TableFile, ASplicedRowIsTheRowItsMergedValuesWrite) {
  write_configuration();
  std::vector<std::string> table = placeholder_table(8784);
  table[1] = table_row("2024-01-01 01:00", {"12.500", "0.001", "-999.000"});
  table[2] = table_row("2024-01-01 02:00", {"16384.002", "2.000", "3.000"});
  table[3] = table_row("2024-01-01 03:00", {"1.5", "2.000", "3.000"});
  table[4] = table_row("2024-01-01 04:00", {"4.000", "5.000", "6.000"});
  table[24] = table_row("2024-01-02 00:00", {"24.000", "24.000", "24.000"});
  const std::string provider =
      "CRK3 XTRA RIV1\n"
      "2024-01-01 01:00 7.25 1 -3\n"
      "2024-01-01 02:00 0 1 16384.001\n"
      "2024-01-01 03:00 8 1 9\n"
      "2024-01-01 04:00 -999 1 99999.99\n"
      "2024-01-01 05:00 0.0004 1 123456.789\n"
      "2024-01-01 06:00 1e9 1 0.5\n"
      "2024-01-01 24:00 31 1 32\n";
  expect_spliced_as_read_and_written(table, provider);
  const std::vector<std::string> rows = file_lines("table_2024.txt");
  ASSERT_GT(rows.size(), 24U);
  EXPECT_EQ(rows[1], table_row("2024-01-01 01:00", {"12.500", "0.001", "7.250"}));
  EXPECT_EQ(rows[2], table_row("2024-01-01 02:00", {"16384.002", "2.000", "3.000"}));
  EXPECT_EQ(rows[5], table_row("2024-01-01 05:00", {"123456.789", "-999.000", "0.000"}));
  EXPECT_EQ(rows[24], table_row("2024-01-01 24:00", {"32.000", "24.000", "31.000"}));
}

// A spliced row is written whole when the merge replaces at least half of
// its cells (the kept ones given back their text) and by runs of replaced
// neighbours otherwise; on a wider table, every shape of row either way must
// give what reading, merging and writing the row gives.  In each pattern R
// is a cell the provider replaces, K one it keeps (-999).
TEST_F(TableFile, SplicedRowsOfEveryShapeAreTheRowsTheirValuesWrite) {
  const std::vector<std::string> patterns = {
      "RRRRRRRRRRRRRRRRRRRR",  // all: eight at a time and the last four
      "RRRRRRRRRRKKKKKKKKKK",  // half: the whole row
      "KRRKRRRRRRRRKRRRRRRK",  // most, kept ones between
      "KRRKRKKRRRKKKKKKKKRK",  // runs of one, two and three
      "KKKKKKKKKKKKKKKKKKKR",  // one, the last
      "RKKKKKKKKKKKKKKKKKKK",  // one, the first
  };
  std::vector<std::string> names;
  for (int i = 1; i <= 20; ++i) names.push_back("G" + std::string(i < 10 ? "00" : "0") + std::to_string(i));
  write("2024_Kestrune.cfg", configuration("provider_hourly.txt", "table_2024.txt", names));
  std::vector<std::string> table = placeholder_table(8784, names);
  std::string provider;
  for (const auto& name : names) provider += name + " ";
  provider.back() = '\n';
  for (std::size_t r = 0; r < patterns.size(); ++r) {
    std::string row = "2024-01-01 0" + std::to_string(r + 1) + ":00";
    provider += row;
    for (std::size_t i = 0; i < names.size(); ++i) {
      row += right(std::to_string(100 * r + i) + ".125", 12);
      provider += patterns[r][i] == 'R' ? " " + std::to_string(i + 1) + "." + std::to_string(r) + "5" : " -999";
    }
    table[r + 1] = row;
    provider += "\n";
  }
  expect_spliced_as_read_and_written(table, provider);
  const std::vector<std::string> rows = file_lines("table_2024.txt");
  ASSERT_GT(rows.size(), patterns.size());
  // Row 4: kept, replaced, replaced, kept, ...
  EXPECT_EQ(rows[4].substr(0, 64), "2024-01-01 04:00     300.125       2.350       3.350     303.125");
}

TEST_F(TableFile, CopiedRowsCountAsKeptInTheChanges) {
  write_configuration();
  write("provider_hourly.txt", "RIV1 CRK3\n2024-01-01 05:00 7.25 3\n2024-01-01 06:00 8 -5\n");
  std::vector<std::string> table = placeholder_table(8784);
  table[5] = table_row("2024-01-01 05:00", {"1.000", "2.000", "3.000"});
  table[6] = table_row("2024-01-01 06:00", {"-999.000", "2.000", "3.0"});
  write("table_2024.txt", file_text(table));

  const RunOutcome outcome = run_with(true, std::nullopt);

  EXPECT_EQ(outcome.status, 0);
  for (const std::string line :
       {" RIV1: 1 filled, 1 replaced, 8782 left as they are, first change 2024-01-01T05:00, last 2024-01-01T06:00",
        " LAK2: 0 filled, 0 replaced, 8784 left as they are", " CRK3: 0 filled, 0 replaced, 8784 left as they are"}) {
    EXPECT_NE(outcome.console.find(line + "\n"), std::string::npos) << line;
  }
  EXPECT_TRUE(same_text(read("table_2024.txt"), file_text(table)));
}

// A console stream that runs `when` once a line holding `trigger` is
// written: a moment between the table's load and its rewrite.
class TriggeredStream : public std::streambuf {
 public:
  TriggeredStream(std::string trigger, std::function<void()> when)
      : trigger_(std::move(trigger)), when_(std::move(when)) {}
  std::string text;

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) {
      text += static_cast<char>(c);
      if (when_ && text.ends_with(trigger_)) std::exchange(when_, nullptr)();
    }
    return c;
  }

 private:
  std::string trigger_;
  std::function<void()> when_;
};

struct ChangedTableCase {
  const char* what;
  std::function<std::string(std::string)> change;
  // Every row but 2024-01-01 09:00 hand-typed (-999 without its decimals),
  // so that the one row left in the file is the one a record merges into.
  bool only_the_merged_row_left_in_the_file = false;
};

class TableChangedDuringTheRun : public RunFixture, public ::testing::WithParamInterface<ChangedTableCase> {};

TEST_P(TableChangedDuringTheRun, IsLeftAsItNowStands) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\n2024-01-01 05:00 7.25\n2024-01-01 09:00 7.5\n");
  std::vector<std::string> table = placeholder_table(8784);
  if (GetParam().only_the_merged_row_left_in_the_file) {
    for (std::size_t k = 1; k < table.size(); ++k) table[k] = table_row(placeholder, {"-999", "-999", "-999"});
  }
  table[9] = table_row("2024-01-01 09:00", {"1.000", "2.000", "3.000"});
  write("table_2024.txt", file_text(table));
  const std::string changed = GetParam().change(file_text(table));
  const std::set<std::string> names_before = directory_names();

  TriggeredStream console_buffer(" flows today:", [&] {
    // Written in place, as an editor that keeps the file's identity would.
    std::fstream file(at("table_2024.txt"), std::ios::in | std::ios::out | std::ios::binary);
    file.write(changed.data(), static_cast<std::streamsize>(changed.size()));
    file.close();
    fs::resize_file(at("table_2024.txt"), changed.size());
  });
  std::ostream console(&console_buffer);
  std::ostringstream errors;
  const std::int32_t status = run_kestrune(RunEnvironment{dir_, std::string("2024"), "20240119", console, errors});

  EXPECT_EQ(errors.str(),
            "kestrune: table_2024.txt changed while this run was merging into it; it is left as it now stands: run "
            "again\n");
  EXPECT_EQ(status, 65);
  EXPECT_TRUE(same_text(read("table_2024.txt"), changed));
  std::set<std::string> names_after = names_before;
  names_after.insert("runReport.txt");
  EXPECT_EQ(directory_names(), names_after);  // no temporary left behind
}

INSTANTIATE_TEST_SUITE_P(
    Table, TableChangedDuringTheRun,
    ::testing::Values(ChangedTableCase{"ACellEdited",
                                       [](std::string text) {
                                         text.replace(text.find("       2.000"), 12, "       2.500");
                                         return text;
                                       }},
                      ChangedTableCase{"RowsCut", [](std::string text) { return text.substr(0, text.size() / 2); }},
                      ChangedTableCase{"ALabelEdited",
                                       [](std::string text) {
                                         text.replace(text.find("2024-01-01 09:00"), 16, "2024-01-01 09:01");
                                         return text;
                                       }},
                      ChangedTableCase{"TheMergedRowEdited",
                                       [](std::string text) {
                                         text.replace(text.find("       2.000"), 12, "       2.500");
                                         return text;
                                       },
                                       true}),
    [](const ::testing::TestParamInfo<ChangedTableCase>& param) { return std::string(param.param.what); });

#ifndef _WIN32
class FailingWrites : public RunFixture {
 protected:
  // Files may grow to a few kilobytes only while the run lasts: the writes
  // of the new table fail part way, as on a full disk.
  RunOutcome run_with_small_files() {
    const test::FileSizeCap cap(8192);
    return run();
  }
};

TEST_F(FailingWrites, FailedRewriteLeavesTheOldTableWhole) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\n2024-01-01 02:00 4.5\n");
  std::vector<std::string> old_rows = placeholder_table(8784);
  old_rows[8784] = table_row("2025-01-01 00:00", {"1.000", "2.000", "3.000"});
  const std::string old_table = file_text(old_rows);
  write("table_2024.txt", old_table);
  const std::set<std::string> names_before = directory_names();

  const RunOutcome outcome = run_with_small_files();

  EXPECT_TRUE(same_text(outcome.console, console_text(console_through_matching())));
  EXPECT_EQ(outcome.errors, "kestrune: error 38: error during write (File too large), file table_2024.txt\n");
  EXPECT_EQ(outcome.status, 38);
  EXPECT_TRUE(same_text(read("table_2024.txt"), old_table));
  std::set<std::string> names_after = names_before;
  names_after.insert("runReport.txt");
  EXPECT_EQ(directory_names(), names_after);  // no temporary left behind
  EXPECT_EQ(read("runReport.txt"), started);
}
#endif

}  // namespace
}  // namespace kestrune::test

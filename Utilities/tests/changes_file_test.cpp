// SPDX-License-Identifier: Apache-2.0
// Reading a changes file back for a revert: the records a merge writes, the
// forms a spreadsheet or pandas writes them back in, and every record that
// does not fit the table, named by its line.
#include "Utilities/changes_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tablefile/table_format.h"

namespace kestrune::test {
namespace {

// The lines of a text, one record each, as a file gives them.
class LinesSource final : public RecordSource {
 public:
  // Keeps a view, not a copy: the text must outlive the source, and each record handed out points
  // into that same text.
  explicit LinesSource(std::string_view text) : text_(text) {}
  IoStatus next_record(std::string_view& record) override {
    // The test is >= because at_ can end one past the size: for "ab" without a line feed, end is 2
    // and at_ becomes 3. With "ab\n", at_ becomes 3, equal to the size, so a final line feed
    // yields no extra empty record. An empty text gives EndOfFile on the first call.
    if (at_ >= text_.size()) return IoStatus::EndOfFile;
    const std::size_t lf = text_.find('\n', at_);
    const std::size_t end = lf == std::string_view::npos ? text_.size() : lf;
    // The line feed is left out of the record. Two line feeds in a row give an empty record, which
    // still counts as a line for a reader that numbers them.
    record = text_.substr(at_, end - at_);
    at_ = end + 1;
    return IoStatus::Ok;
  }
  bool is_file() const noexcept override { return true; }
  std::string_view name() const noexcept override { return "bad.csv"; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The position in the list is the zero-based location index that the tests expect back in a cell,
// so the order of the names matters.
std::vector<FixedText<4>> names(std::initializer_list<const char*> list) {
  std::vector<FixedText<4>> GNAME;
  for (const char* n : list) GNAME.emplace_back().assign(n);
  return GNAME;
}

// Keeps the outcome and the cells of one read together, so a test can look at either after the
// source is gone.
struct Read {
  ChangesFileRead result;
  std::vector<RecordedChange> cells;
};

// The defaults describe the 2024 table: a leap year, 366 * 24 = 8784 rows, with three locations at
// indexes 0, 1 and 2. The name "A,B" holds a comma, so a record can carry it only in quotes.
Read read_text(std::string_view text, const std::vector<FixedText<4>>& GNAME = names({"RIV1", "LAK2", "A,B"}),
               std::int32_t year = 2024, std::int32_t rows = 8784) {
  LinesSource source(text);
  // The names given here reappear word for word in the expected problem texts; changing one means
  // changing the messages below as well.
  const ChangesFileTarget target{year, rows, GNAME, "bad.csv", "table.txt", "2024_Kestrune.cfg"};
  Read r;
  r.result = read_changes_records(source, target, r.cells);
  return r;
}

// Covers the accepted spellings in one file: a quoted location, a blank line, a date and time
// parted by a blank and with seconds, and numbers with and without decimals.
TEST(ChangesFile, TakesTheRecordsAMergeWritesAndTheFormsTheyAreSavedBackIn) {
  const Read r = read_text(
      "time,location,old,new\n"
      "2024-01-01T01:00,RIV1,,12.500\n"
      "2024-01-01T01:00,\"A,B\",3.000,-999.000\n"
      "\n"
      "2024-03-03 05:00:00,LAK2,2.5,3\n"
      "2025-01-01T00:00,RIV1,9999999.000,-9999999.000\n");
  // The problem and the cell count are asserted before any cell is indexed, so a refused file
  // stops the test here instead of reading past the end of the vector.
  ASSERT_EQ(r.result.problem, "");
  ASSERT_EQ(r.result.status, IoStatus::Ok);
  ASSERT_EQ(r.cells.size(), 4U);
  const auto expect = [&r](std::size_t i, std::int32_t row, std::int32_t location, std::int32_t line, float old_value,
                           float new_value) {
    EXPECT_EQ(r.cells[i].row, row) << i;
    EXPECT_EQ(r.cells[i].location, location) << i;
    EXPECT_EQ(r.cells[i].line, line) << i;
    EXPECT_EQ(r.cells[i].old_value, old_value) << i;
    EXPECT_EQ(r.cells[i].new_value, new_value) << i;
  };
  // An empty old field is expected as missing_value; in the next record the written marker
  // -999.000 must give the same value.
  expect(0, 1, 0, 2, missing_value, 12.5F);
  expect(1, 1, 2, 3, 3.0F, missing_value);
  // January and February 2024 have 31 + 29 = 60 days, and two more pass before 3 March: 62 * 24 +
  // 5 = 1493. The line is 5, not 4, because the blank line is counted though it yields no cell.
  expect(2, 1493, 1, 5, 2.5F, 3.0F);
  // Midnight opening 2025 closes the last hour of 2024, row 366 * 24 = 8784. The values lie just
  // inside the accepted range, whose bounds the refused cases below test.
  expect(3, 8784, 0, 6, 9999999.0F, -9999999.0F);
}

// The fields are found however the commas fall: values padded with zeros
// move them across every place of the eight-character blocks the reader
// looks at, with the location plain and quoted.
TEST(ChangesFile, FieldsAreFoundWhereverTheCommasFall) {
  for (const char* location : {"RIV1", "\"RIV1\"", "\"A,B\""}) {
    // Zero to eight padding zeros shift the following comma through all eight places of a block
    // and back to the first. With two numbers and three spellings of the location that makes 3 * 9
    // * 9 = 243 records. Leading zeros leave the values unchanged, and 1.5 and 2.25 are exact in
    // binary, so plain equality is enough.
    for (std::size_t old_zeros = 0; old_zeros < 9; ++old_zeros) {
      for (std::size_t new_zeros = 0; new_zeros < 9; ++new_zeros) {
        const std::string record = std::string("2024-01-01T05:00,") + location + "," + std::string(old_zeros, '0') +
                                   "1.5," + std::string(new_zeros, '0') + "2.25";
        const Read r = read_text("time,location,old,new\n" + record + "\n");
        ASSERT_EQ(r.result.problem, "") << record;
        ASSERT_EQ(r.cells.size(), 1U) << record;
        EXPECT_EQ(r.cells[0].row, 5) << record;
        // The quoted "A,B" must come back as index 2; RIV1 is index 0 with quotes or without.
        EXPECT_EQ(r.cells[0].location, std::string_view(location) == "\"A,B\"" ? 2 : 0) << record;
        EXPECT_EQ(r.cells[0].old_value, 1.5F) << record;
        EXPECT_EQ(r.cells[0].new_value, 2.25F) << record;
        // One comma more, wherever it falls, is one field too many.
        EXPECT_NE(read_text("time,location,old,new\n" + record + ",\n").result.problem, "") << record;
      }
    }
  }
}

// Records sorted by hand in another order are taken in the order of the
// rows, each with its own line.
TEST(ChangesFile, RecordsInAnotherOrderComeBackInTheOrderOfTheRows) {
  // Two records share the hour 2024-01-02T00:00, which is row 24, the last of the first day. They
  // stand with LAK2 before RIV1, so the order within a row is tested too.
  const Read r = read_text(
      "time,location,old,new\n"
      "2024-01-02T00:00,LAK2,,2.000\n"
      "2024-01-01T05:00,RIV1,,1.000\n"
      "2024-01-02T00:00,RIV1,,3.000\n");
  ASSERT_EQ(r.result.problem, "");
  ASSERT_EQ(r.cells.size(), 3U);
  EXPECT_EQ(r.cells[0].row, 5);
  EXPECT_EQ(r.cells[0].line, 3);
  EXPECT_EQ(r.cells[1].row, 24);
  EXPECT_EQ(r.cells[1].location, 0);
  EXPECT_EQ(r.cells[1].line, 4);
  EXPECT_EQ(r.cells[2].location, 1);
  EXPECT_EQ(r.cells[2].line, 2);
}

// The first member only labels a failure; the second is the whole file, and the third the complete
// message, compared in full.
struct ProblemCase {
  const char* what;
  const char* text;
  const char* problem;
};

// Adds nothing to the base; it ties the parameter type to the suite name that TEST_P and the
// instantiation share.
class DamagedChangesFile : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(DamagedChangesFile, IsRefusedNamingTheFirstLineThatDoesNotFit) {
  const ProblemCase& c = GetParam();
  const Read r = read_text(c.text);
  // A refused file still has status Ok, because the source itself read without error. A caller
  // must therefore look at the problem as well as the status.
  EXPECT_EQ(r.result.status, IoStatus::Ok) << c.what;
  EXPECT_EQ(r.result.problem, c.problem) << c.what;
}

// Several cases sit right on a limit. 2024-01-01T00:00 would be row 0 and 2025-01-01T01:00 row
// 8785, one step outside 1 to 8784 on either side. The values 100000000 and -1e7 are the bounds
// themselves, and both are refused. A decimal comma turns 1,5 into two fields, five in all. For a
// cell named twice, the message gives the later line and the first one, even with another row's
// record between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedChangesFile,
    ::testing::Values(
        ProblemCase{"empty", "",
                    "kestrune: bad.csv is empty: a changes file begins with the line time,location,old,new"},
        ProblemCase{"another heading", "time,location,before,after\n2024-01-01T01:00,RIV1,,1.000\n",
                    "kestrune: bad.csv line 1: the heading is not time,location,old,new: this is no changes file of "
                    "kestrune"},
        ProblemCase{"a table", "     date & time        RIV1\n",
                    "kestrune: bad.csv line 1: the heading is not time,location,old,new: this is no changes file of "
                    "kestrune"},
        ProblemCase{
            "three fields", "time,location,old,new\n2024-01-01T01:00,RIV1,1.000\n",
            "kestrune: bad.csv line 2: the line is not a record time,location,old,new (four fields, a quoted one "
            "closed)"},
        ProblemCase{
            "a decimal comma", "time,location,old,new\n2024-01-01T01:00,RIV1,,1,5\n",
            "kestrune: bad.csv line 2: the line is not a record time,location,old,new (four fields, a quoted one "
            "closed)"},
        ProblemCase{
            "a quote not closed", "time,location,old,new\n2024-01-01T01:00,\"RIV1,,1.000\n",
            "kestrune: bad.csv line 2: the line is not a record time,location,old,new (four fields, a quoted one "
            "closed)"},
        ProblemCase{"half past", "time,location,old,new\n2024-01-01T01:30,RIV1,,1.000\n",
                    "kestrune: bad.csv line 2: '2024-01-01T01:30' is no hour such as 2024-03-03T05:00"},
        ProblemCase{"30 February", "time,location,old,new\n2024-02-30T01:00,RIV1,,1.000\n",
                    "kestrune: bad.csv line 2: '2024-02-30T01:00' is no hour such as 2024-03-03T05:00"},
        ProblemCase{"the first hour of the year is the last row of the year before",
                    "time,location,old,new\n2024-01-01T01:00,RIV1,,1.000\n2024-01-01T00:00,RIV1,,1.000\n",
                    "kestrune: bad.csv line 3: 2024-01-01T00:00 is not an hour of the 2024 table in table.txt; "
                    "revert a changes file with the --year of the run that wrote it"},
        ProblemCase{"past the last row", "time,location,old,new\n2025-01-01T01:00,RIV1,,1.000\n",
                    "kestrune: bad.csv line 2: 2025-01-01T01:00 is not an hour of the 2024 table in table.txt; "
                    "revert a changes file with the --year of the run that wrote it"},
        ProblemCase{"unknown location",
                    "time,location,old,new\n2024-01-01T01:00,RIV1,,1.000\n2024-01-01T01:00,XXXX,,1.000\n",
                    "kestrune: bad.csv line 3: location 'XXXX' is none of the locations 2024_Kestrune.cfg configures "
                    "for table.txt"},
        ProblemCase{"a location with its blanks", "time,location,old,new\n2024-01-01T01:00,RIV1 ,,1.000\n",
                    "kestrune: bad.csv line 2: location 'RIV1 ' is none of the locations 2024_Kestrune.cfg configures "
                    "for table.txt"},
        ProblemCase{"a new value too wide for the table", "time,location,old,new\n2024-01-01T01:00,RIV1,,100000000\n",
                    "kestrune: bad.csv line 2: the new value '100000000' is no value the table can hold (a number "
                    "above -10000000 and below 100000000, or empty where the cell is missing)"},
        ProblemCase{"an old value too wide for the table", "time,location,old,new\n2024-01-01T01:00,RIV1,-1e7,1.000\n",
                    "kestrune: bad.csv line 2: the old value '-1e7' is no value the table can hold (a number above "
                    "-10000000 and below 100000000, or empty where the cell is missing)"},
        ProblemCase{"not a number", "time,location,old,new\n2024-01-01T01:00,RIV1,,nan\n",
                    "kestrune: bad.csv line 2: the new value 'nan' is no value the table can hold (a number above "
                    "-10000000 and below 100000000, or empty where the cell is missing)"},
        ProblemCase{"a word", "time,location,old,new\n2024-01-01T01:00,RIV1,,high\n",
                    "kestrune: bad.csv line 2: the new value 'high' is no value the table can hold (a number above "
                    "-10000000 and below 100000000, or empty where the cell is missing)"},
        ProblemCase{"one cell twice, out of order",
                    "time,location,old,new\n2024-01-02T00:00,LAK2,,1.000\n2024-01-01T01:00,RIV1,,1.000\n"
                    "2024-01-02T00:00,LAK2,1.000,2.000\n",
                    "kestrune: bad.csv line 4: the cell 2024-01-02T00:00 LAK2 is named again (first on line 2); a "
                    "changes file names each cell once"}));

// A file with more records than the table has cells names some cell twice:
// that is found without reading the rest, whatever it holds.
TEST(ChangesFile, ReadsNoMoreRecordsThanTheTableHasCells) {
  const Read r = read_text(
      "time,location,old,new\n"
      "2024-01-01T01:00,RIV1,,1.000\n"
      "2024-01-01T02:00,RIV1,,1.000\n"
      "2024-01-01T01:00,RIV1,,2.000\n"
      "not read\n",
      names({"RIV1"}), 2024, 2);
  EXPECT_EQ(r.result.problem,
            "kestrune: bad.csv line 4: the cell 2024-01-01T01:00 RIV1 is named again (first on line 2); a changes "
            "file names each cell once");
}

// A location configured twice names two columns: a changes file cannot say
// which one a record means.  A name configured once is found whatever the
// order of the records.
TEST(ChangesFile, ALocationConfiguredTwiceIsRefused) {
  // RIV1 stands at indexes 0 and 2, LAK2 only at 1.
  const auto GNAME = names({"RIV1", "LAK2", "RIV1"});
  // The doubled name alone does no harm: a file whose records name only LAK2 is accepted.
  const Read once = read_text("time,location,old,new\n2024-01-01T01:00,LAK2,,1.000\n", GNAME);
  EXPECT_EQ(once.result.problem, "");
  const Read twice =
      read_text("time,location,old,new\n2024-01-01T01:00,LAK2,,1.000\n2024-01-01T02:00,RIV1,,1.000\n", GNAME);
  EXPECT_EQ(twice.result.problem,
            "kestrune: bad.csv line 3: 2024_Kestrune.cfg configures the location 'RIV1' more than once, and the "
            "changes file cannot say which of its columns it means");
}

// The table's rows, not the calendar, bound the hours: a 2023 table has
// 8760 rows, and its last ends at 2024-01-01T00:00.
TEST(ChangesFile, TheHoursAreThoseOfTheTablesYear) {
  // This hour is refused for the 2024 table in the cases above, where it falls before row 1; here
  // it is row 365 * 24 = 8760.
  const char* last = "time,location,old,new\n2024-01-01T00:00,RIV1,,1.000\n";
  // at() throws when there are no cells, so a wrongly refused file fails the test instead of
  // reading outside the vector.
  EXPECT_EQ(read_text(last, names({"RIV1"}), 2023, 8760).cells.at(0).row, 8760);
  // One hour later would be row 8761, past the end of this table, although the same hour is row 1
  // of a 2024 table.
  EXPECT_NE(
      read_text("time,location,old,new\n2024-01-01T01:00,RIV1,,1.000\n", names({"RIV1"}), 2023, 8760).result.problem,
      "");
}

}  // namespace
}  // namespace kestrune::test

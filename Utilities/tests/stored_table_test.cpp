// SPDX-License-Identifier: Apache-2.0
// Reading a stored table without changing it: the same rows a run loads,
// and no file created, written or shortened.
#include "tablefile/stored_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utilities/run_state.h"
#include "Utilities/tests/run_fixture.h"
#include "tablefile/tests/stored_table_builder.h"

namespace kestrune::test {
namespace {

using StoredTableFile = RunFixture;

// A full 2024 table whose first rows are the awkward ones a run copes with:
// a hand-edited value without a decimal point, unreadable values, an
// all-blank value field.
std::string awkward_table() {
  std::vector<std::string> lines = {table_header(), table_row("2024-01-01 01:00", {"1.500", "-999.000", "2.250"}),
                                    table_row("2024-01-01 02:00", {"125", "-999.000", "3.000"}),
                                    table_row("2024-01-01 03:00", {"12x.5", "7.000", "*******"}),
                                    table_row("2024-01-01 04:00", {"", "4.000", "5.000"})};
  const std::size_t first_plain = lines.size();
  for (std::size_t k = first_plain; k <= 8784; ++k)
    lines.push_back(table_row(placeholder, {"1.000", "2.000", "3.000"}));
  return file_text(lines);
}

// A period's rows as a table of their own: the labels and values of those
// rows and no others, at the first row, the last, and one alone.
TEST(StoredTableRows, AreARangeOfRowsAsATableOfTheirOwn) {
  const StoredTable t = table_of({{1, 10}, {2, 20}, {3, 30}, {4, 40}}, {"r1", "r2", "r3", "r4"});
  const StoredTable middle = rows_of(t, 2, 3);
  EXPECT_EQ(middle.locations, 2);
  EXPECT_EQ(middle.rows, 2);
  EXPECT_EQ(middle.flow, (std::vector<float>{2, 20, 3, 30}));
  ASSERT_EQ(middle.labels.size(), 2U);
  EXPECT_EQ(middle.labels[0].view().substr(0, 2), "r2");
  EXPECT_EQ(middle.value(2, 1), 30);
  EXPECT_EQ(rows_of(t, 1, 4).flow, t.flow);
  const StoredTable last = rows_of(t, 4, 4);
  EXPECT_EQ(last.rows, 1);
  EXPECT_EQ(last.flow, (std::vector<float>{4, 40}));
  EXPECT_EQ(last.labels[0].view().substr(0, 2), "r4");
}

TEST_F(StoredTableFile, HoldsWhatARunKeepsOfTheSameFile) {
  const std::string original = awkward_table();
  write("table_2024.txt", original);
  StoredTable read;
  ASSERT_EQ(read_stored_table(at("table_2024.txt"), "table_2024.txt", 3, read), IoStatus::Ok);
  EXPECT_EQ(read.rows, 8784);
  EXPECT_EQ(read.misshapen.fault, RowShape::Fault::None);
  EXPECT_EQ(read.unreadable_lines, (std::vector<std::size_t>{4, 5}));
  EXPECT_EQ(read.unreadable_columns, (std::vector<std::vector<std::size_t>>{{0, 2}, {0}}));
  EXPECT_EQ(read.value(2, 0), 125.0F);   // no decimal point: a whole number
  EXPECT_EQ(read.value(3, 0), -999.0F);  // unreadable
  EXPECT_EQ(read.value(3, 1), 7.0F);
  EXPECT_EQ(read.value(4, 0), -999.0F);  // an all-blank field: an erased value
  EXPECT_EQ(read.value(4, 1), 4.0F);

  // A run with a provider file without records writes back what it loaded.
  write_configuration();
  write("provider_hourly.txt", "RIV1\n");
  ASSERT_EQ(run().status, 0);
  StoredTable rewritten;
  ASSERT_EQ(read_stored_table(at("table_2024.txt"), "table_2024.txt", 3, rewritten), IoStatus::Ok);
  EXPECT_EQ(rewritten.rows, read.rows);
  EXPECT_EQ(rewritten.flow, read.flow);
  EXPECT_TRUE(rewritten.unreadable_lines.empty());  // the rewrite holds the marker instead
  for (std::int32_t k = 1; k <= read.rows; ++k) {
    ASSERT_EQ(rewritten.labels[static_cast<std::size_t>(k - 1)], read.labels[static_cast<std::size_t>(k - 1)])
        << "row " << k;
  }
}

// A row that no longer lines up stops the reading where a run stops, with
// the run's own message.
TEST_F(StoredTableFile, StopsAtTheRowARunRefuses) {
  const std::vector<std::string> rows = {
      "2024-01-01 03:00      12.000",                             // short
      "2024-01-01 03:00      12.000\t     -999.000    -999.000",  // a tab
      "",                                                         // blank
      "2024-01-01 03:00      12.000      -999.000    -999.000",   // a blank added: 53 characters pass
  };
  for (const std::string& bad : rows) {
    std::vector<std::string> lines = placeholder_table(8784);
    lines[3] = bad;
    const std::string original = file_text(lines);
    write("table_2024.txt", original);
    StoredTable stored;
    ASSERT_EQ(read_stored_table(at("table_2024.txt"), "table_2024.txt", 3, stored), IoStatus::Ok);
    write_configuration();
    write("provider_hourly.txt", "RIV1\n");
    const RunOutcome outcome = run();
    if (bad.size() > 52 && bad.find('\t') == std::string::npos) {
      EXPECT_EQ(stored.misshapen.fault, RowShape::Fault::None) << bad;
      EXPECT_EQ(outcome.status, 0) << bad;
      continue;
    }
    EXPECT_NE(stored.misshapen.fault, RowShape::Fault::None) << bad;
    EXPECT_EQ(stored.misshapen_line, 4U) << bad;
    EXPECT_EQ(stored.rows, 2) << bad;
    const std::vector<FixedText<4>> names{FixedText<4>("RIV1"), FixedText<4>("LAK2"), FixedText<4>("CRK3")};
    EXPECT_EQ(outcome.errors, row_shape_message("kestrune", stored.misshapen, "table_2024.txt", 4, names) + "\n")
        << bad;
    EXPECT_EQ(outcome.status, 65) << bad;
    EXPECT_EQ(read("table_2024.txt"), original) << bad;
  }
}

TEST_F(StoredTableFile, StopsAfterTheRowsOfALeapYearAsARunDoes) {
  write("t.txt", file_text(placeholder_table(8790)));
  StoredTable t;
  ASSERT_EQ(read_stored_table(at("t.txt"), "t.txt", 3, t), IoStatus::Ok);
  EXPECT_EQ(t.rows, 8784);
  EXPECT_EQ(t.flow.size(), 8784U * 3U);
}

TEST_F(StoredTableFile, HeaderOnlyIsATableWithoutRows) {
  write("t.txt", file_text({table_header()}));
  StoredTable t;
  ASSERT_EQ(read_stored_table(at("t.txt"), "t.txt", 3, t), IoStatus::Ok);
  EXPECT_EQ(t.rows, 0);
}

TEST_F(StoredTableFile, MissingOrEmptyFileIsAnErrorAndNothingIsCreated) {
  StoredTable t;
  EXPECT_EQ(read_stored_table(at("none.txt"), "none.txt", 3, t), IoStatus::FileNotFound);
  EXPECT_FALSE(fs::exists(at("none.txt")));
  write("empty.txt", "");
  EXPECT_EQ(read_stored_table(at("empty.txt"), "empty.txt", 3, t), IoStatus::EndOfFile);
  EXPECT_EQ(read("empty.txt"), "");
  fs::create_directory(at("dir.txt"));
  EXPECT_EQ(read_stored_table(at("dir.txt"), "dir.txt", 3, t), IoStatus::OpenFailure);
}

TEST_F(StoredTableFile, AReadOnlyTableIsReadAndLeftAsItWas) {
  const std::string text = file_text(placeholder_table(30));
  write("t.txt", text);
  fs::permissions(at("t.txt"), fs::perms::owner_read | fs::perms::group_read);
  const auto before = fs::last_write_time(at("t.txt"));
  // Windows keeps only "read-only", which reads back as r-x for everyone.
  const fs::perms permissions = fs::status(at("t.txt")).permissions();
  ASSERT_EQ(permissions & fs::perms::owner_write, fs::perms::none);
  StoredTable t;
  ASSERT_EQ(read_stored_table(at("t.txt"), "t.txt", 3, t), IoStatus::Ok);
  EXPECT_EQ(t.rows, 30);
  EXPECT_EQ(read("t.txt"), text);
  EXPECT_EQ(fs::last_write_time(at("t.txt")), before);
  EXPECT_EQ(fs::status(at("t.txt")).permissions(), permissions);
  // Windows removes no read-only file, the scratch directory's included.
  fs::permissions(at("t.txt"), fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
}  // namespace kestrune::test

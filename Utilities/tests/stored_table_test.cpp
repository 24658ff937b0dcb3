// Reading a stored table without changing it: the same rows a run loads,
// and no file created, written or shortened.
#include "tablefile/stored_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utilities/run_state.h"
#include "Utilities/tests/run_fixture.h"

namespace kestrune::test {
namespace {

using StoredTableFile = RunFixture;

// A full 2024 table whose first rows are the awkward ones a run copes with:
// a short row, a hand-edited value without a decimal point, an unreadable
// value, a blank line, an all-blank value field.
std::string awkward_table() {
  std::vector<std::string> lines = {table_header(),
                                    table_row("2024-01-01 01:00", {"1.500", "-999.000", "2.250"}),
                                    "2024-01-01 02:00      12.000",
                                    table_row("2024-01-01 03:00", {"125", "-999.000", "3.000"}),
                                    table_row("2024-01-01 04:00", {"12x.5", "7.000", "*******"}),
                                    "",
                                    table_row("2024-01-01 06:00", {"", "4.000", "5.000"})};
  const std::size_t first_plain = lines.size();
  for (std::size_t k = first_plain; k <= 8784; ++k)
    lines.push_back(table_row(placeholder, {"1.000", "2.000", "3.000"}));
  return file_text(lines);
}

TEST_F(StoredTableFile, HoldsWhatARunKeepsOfTheSameFile) {
  const std::string original = awkward_table();
  write("table_2024.txt", original);
  StoredTable read;
  ASSERT_EQ(read_stored_table(at("table_2024.txt"), "table_2024.txt", 3, read), IoStatus::Ok);
  EXPECT_EQ(read.rows, 8784);
  EXPECT_EQ(read.unreadable_lines, std::vector<std::size_t>{5});
  EXPECT_EQ(read.value(2, 1), -999.0F);  // beyond the end of the short row
  EXPECT_EQ(read.value(3, 0), 125.0F);   // no decimal point: a whole number
  EXPECT_EQ(read.value(6, 0), 0.0F);     // an all-blank field that is there
  EXPECT_EQ(read.value(5, 2), -999.0F);  // a blank line has no value fields
  EXPECT_EQ(read.labels[4], std::string_view(""));

  // A run with a provider file without records writes back what it loaded.
  write_configuration();
  write("provider_hourly.txt", "RIV1\n");
  ASSERT_EQ(run().status, 0);
  StoredTable rewritten;
  ASSERT_EQ(read_stored_table(at("table_2024.txt"), "table_2024.txt", 3, rewritten), IoStatus::Ok);
  EXPECT_EQ(rewritten.rows, read.rows);
  EXPECT_EQ(rewritten.flow, read.flow);
  for (std::int32_t k = 1; k <= read.rows; ++k) {
    ASSERT_EQ(rewritten.labels[static_cast<std::size_t>(k - 1)], read.labels[static_cast<std::size_t>(k - 1)])
        << "row " << k;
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

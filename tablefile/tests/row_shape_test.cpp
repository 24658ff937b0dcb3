// SPDX-License-Identifier: Apache-2.0
// Rows that no longer line up with the header's columns: found by their
// length and their control characters, and named by the column where they
// go wrong.
#include "tablefile/row_shape.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace kestrune::test {
namespace {

const std::string row = "2024-02-11 15:00      13.221       8.263       5.125";  // MILL FORD WEIR
const std::array<FixedText<4>, 3> names{FixedText<4>("MILL"), FixedText<4>("FORD"), FixedText<4>("WEIR")};

TEST(HeaderColumns, CountsTheNamedFieldsBlankOnesAtTheEndAside) {
  EXPECT_EQ(header_columns("     date & time        MILL        FORD        WEIR"), 3U);
  EXPECT_EQ(header_columns("     date & time        MILL        FORD        WEIR            "), 3U);
  EXPECT_EQ(header_columns("     date & time        MILL                    WEIR"), 3U);
  EXPECT_EQ(header_columns("     date & time        MILL  FO"), 2U);
  EXPECT_EQ(header_columns("     date & time"), 0U);
  EXPECT_EQ(header_columns(""), 0U);
  EXPECT_EQ(row_length_needed(3), 52U);
}

TEST(FirstControlCharacter, FindsEveryControlCharacterAtEveryPlace) {
  for (std::size_t at = 0; at < 40; ++at) {
    for (const int c : {0, 1, 9, 13, 0x1f, 0x7f}) {
      std::string text(40, 'x');
      text[at] = static_cast<char>(c);
      EXPECT_EQ(first_control_character(text, 40), at) << at << ' ' << c;
      EXPECT_EQ(first_control_character(text, at), std::string_view::npos) << at << ' ' << c;
      EXPECT_EQ(label_has_control_character(text.data()), at < 16) << at << ' ' << c;
    }
  }
  // Letters of other scripts (UTF-8) and every printable character are none.
  std::string printable = "\xc3\xa9\xe2\x82\xac\xff\x80";
  for (int c = 0x20; c < 0x7f; ++c) printable += static_cast<char>(c);
  EXPECT_EQ(first_control_character(printable, printable.size()), std::string_view::npos);
  for (std::size_t at = 0; at + 16 <= printable.size(); ++at) EXPECT_FALSE(label_has_control_character(&printable[at]));
}

struct ShapeCase {
  std::string record;
  RowShape::Fault fault;
  std::size_t position;  // where the row goes wrong
};

TEST(RowShape, NamesTheColumnWhereTheRowGoesWrong) {
  const ShapeCase cases[] = {
      {row, RowShape::Fault::None, 0},
      {row + "      99.000", RowShape::Fault::None, 0},  // beyond the header's columns: not looked at
      {row + "\t", RowShape::Fault::None, 0},
      {"2024-02-11 15:00      13.221       8.26", RowShape::Fault::Short, 29},  // cut in FORD
      // MILL's 12 characters deleted: the rest stands in place, one column short
      {"2024-02-11 15:00       8.263       5.125", RowShape::Fault::Short, 41},
      // a blank deleted in MILL's value: from MILL on nothing lines up
      {"2024-02-11 15:00     13.221       8.263       5.125", RowShape::Fault::Short, 17},
      {"2024-02-11 15:00      13.221      8.263       5.125", RowShape::Fault::Short, 29},
      {"2024-02-11", RowShape::Fault::Short, 1},
      {"", RowShape::Fault::Short, 1},
      {"2024-02-11 15:00\t      8.263       5.125", RowShape::Fault::ControlCharacter, 17},
      {"2024-02-11\t15:00      13.221       8.263       5.125", RowShape::Fault::ControlCharacter, 11},
      {"2024-02-11 15:00      13.221       8.263      \x1b"
       "5.125",
       RowShape::Fault::ControlCharacter, 47},
  };
  for (const ShapeCase& c : cases) {
    const RowShape shape = row_shape(c.record, 52);
    EXPECT_EQ(shape.fault, c.fault) << c.record;
    EXPECT_EQ(shape.position, c.position) << c.record;
    EXPECT_EQ(shape.length, c.record.size());
  }
}

TEST(RowShapeMessage, SaysWhereAndWhatToDo) {
  EXPECT_EQ(row_shape_message("kestrune", row_shape("2024-02-11 15:00       8.263       5.125", 52), "table.txt", 1000,
                              names),
            "kestrune: table.txt line 1000 is 40 characters long where the header's 3 columns need 52 (16 for the "
            "label, 12 for each value): from the value of WEIR (characters 41-52) on, the values no longer stand "
            "under their names; restore the value, or -999.000 for a missing one");
  EXPECT_EQ(
      row_shape_message("kestrune", row_shape("2024-02-11 15:00\t      8.263       5.125", 52), "table.txt", 7, names),
      "kestrune: table.txt line 7 holds a tab at character 17, in the value of MILL (characters 17-28): a row "
      "holds blanks and characters you can see only, each value in its 12 characters, blanks before the "
      "number; restore the value, or -999.000 for a missing one");
  EXPECT_EQ(row_shape_message("kestrune", row_shape("2024-02-11\x01", 52), "t.txt", 3, names),
            "kestrune: t.txt line 3 holds a control character (code 1) at character 11, in the row label (characters "
            "1-16): a row holds blanks and characters you can see only, each value in its 12 characters, blanks "
            "before the number; restore the value, or -999.000 for a missing one");
  // Under the name of the program that stops.
  EXPECT_EQ(
      row_shape_message("kestrune-summary", row_shape("    ", 52), "t.txt", 3, names),
      "kestrune-summary: t.txt line 3 is blank: each line after the header holds one hour of the year; remove a blank "
      "line that was added, or put back the row it stands for");
  // A column the configuration does not name is named by its number.
  EXPECT_EQ(row_shape_message("kestrune", row_shape(row.substr(0, 45), 52), "t.txt", 3, std::span(names).first(2)),
            "kestrune: t.txt line 3 is 45 characters long where the header's 3 columns need 52 (16 for the label, 12 "
            "for each value): from the value of column 3 (characters 41-52) on, the values no longer stand under "
            "their names; restore the value, or -999.000 for a missing one");
}

}  // namespace
}  // namespace kestrune::test

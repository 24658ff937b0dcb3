// SPDX-License-Identifier: Apache-2.0
#include "textrecords/list_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "textrecords/fixed_text.h"
#include "textrecords/tests/memory_records.h"
#include "textrecords/text_file.h"

namespace kestrune {
namespace {

// Exercises list_read, which splits records into values separated by blanks, commas and record
// ends and stores them in typed items. A case fills its items with known contents, runs one or
// more reads over a record source, then compares the status and the items, so a value the read
// left alone can be told from one it stored. Records come from MemoryRecords, from a
// TextValueSource or from a real file opened with TextFile. Successive reads on one source share
// its position, so their order matters.
constexpr std::int32_t int_sentinel = 4711;  // what integer items hold before a read
constexpr float real_sentinel = 9.0F;        // what real items hold before a read

using Records = MemoryRecords;

// Lets a test write its items in braces. The span points into the braced list's own storage, which
// lasts only until the calling expression ends, so it must not be kept after list_read returns.
IoStatus read(RecordSource& source, std::initializer_list<InItem> items) {
  return list_read(source, std::span<const InItem>(items.begin(), items.size()));
}

// The record read into three integer items that hold int_sentinel.
struct Ints3 {
  IoStatus status;
  std::array<std::int32_t, 3> v;
};
Ints3 ints3(std::initializer_list<std::string> records) {
  Records src(records);
  // The items refer to elements of r, so r has to exist, filled with the sentinel, before the read
  // and be returned only after it.
  Ints3 r{IoStatus::Ok, {int_sentinel, int_sentinel, int_sentinel}};
  r.status = read(src, {in(r.v[0]), in(r.v[1]), in(r.v[2])});
  return r;
}

TEST(ListRead, NullValuesLeaveTheirItems) {
  // 1.5,,3 into three reals holding 9.0
  Records src({"1.5,,3"});
  float a = real_sentinel, b = real_sentinel, c = real_sentinel;
  EXPECT_EQ(read(src, {in(a), in(b), in(c)}), IoStatus::Ok);
  EXPECT_EQ(a, 1.5F);
  // The second comma follows the first with no value between them. That null value must leave 9.0
  // in place, not store zero.
  EXPECT_EQ(b, real_sentinel);
  EXPECT_EQ(c, 3.0F);

  struct Case {
    // The braces that initialise the table keep these strings alive as long as the table itself. A
    // Case copied out to live longer than the table would be left with a dangling list.
    std::initializer_list<std::string> records;
    std::array<std::int32_t, 3> want;
  };
  // A comma that follows a value closes it, and a comma with no value before it is a null. In
  // "1,,," the first comma closes 1 and the other two are nulls for the second and third items. In
  // "1" then ",2,3" the comma on the second record still belongs to 1, so no null arises and 2
  // goes to the second item.
  const Case cases[] = {
      {{",2,3"}, {int_sentinel, 2, 3}},               // a leading comma is a null value
      {{" \t,,3"}, {int_sentinel, int_sentinel, 3}},  // ... after blanks and tabs too
      {{"1 , , 3"}, {1, int_sentinel, 3}},            // blanks between two commas
      {{"1,,,"}, {1, int_sentinel, int_sentinel}},
      {{"1,", ",3"}, {1, int_sentinel, 3}},  // a record end between two commas
      {{"1", ",2,3"}, {1, 2, 3}},            // the comma closes the value before the record end
      {{"", ",1,2,3"}, {1, 2, 3}},           // leading comma, but not in the first record
      {{"1\t2 ,3"}, {1, 2, 3}},
      {{"1,2,3,4"}, {1, 2, 3}},
  };
  for (const Case& c2 : cases) {
    const Ints3 r = ints3(c2.records);
    // Only the first record is printed on failure. The dereference needs every row to list at
    // least one record, even if that record is empty.
    EXPECT_EQ(r.status, IoStatus::Ok) << *c2.records.begin() << ';';
    EXPECT_EQ(r.v, c2.want) << *c2.records.begin() << ';';
  }
}

TEST(ListRead, RepeatCounts) {
  {
    // The count before the star hands 7.5 to two items, and the 1 after the blank goes to the
    // third.
    Records src({"2*7.5 1"});
    float a = real_sentinel, b = real_sentinel, c = real_sentinel;
    EXPECT_EQ(read(src, {in(a), in(b), in(c)}), IoStatus::Ok);
    EXPECT_EQ(a, 7.5F);
    EXPECT_EQ(b, 7.5F);
    EXPECT_EQ(c, 1.0F);
  }
  struct Case {
    std::initializer_list<std::string> records;
    std::array<std::int32_t, 3> want;
  };
  const Case cases[] = {
      {{"3*"}, {int_sentinel, int_sentinel, int_sentinel}},  // three null values
      {{"2* 5"}, {int_sentinel, int_sentinel, 5}},
      {{"2*,5"}, {int_sentinel, int_sentinel, 5}},              // the comma closes the nulls
      {{"1*", "5 6"}, {int_sentinel, 5, 6}},                    // r* at the end of a record
      {{"2*,,5"}, {int_sentinel, int_sentinel, int_sentinel}},  // ... and a further comma is one more null
      {{"1*5 2*6"}, {5, 6, 6}},
      {{"002*3,4"}, {3, 3, 4}},
      {{"5*1"}, {1, 1, 1}},  // copies still owed are dropped
      {{"99999999999999999999999*8"}, {8, 8, 8}},
      {{"2*/", "5"}, {int_sentinel, int_sentinel, int_sentinel}},
  };
  for (const Case& c2 : cases) {
    const Ints3 r = ints3(c2.records);
    EXPECT_EQ(r.status, IoStatus::Ok) << *c2.records.begin() << ';';
    EXPECT_EQ(r.v, c2.want) << *c2.records.begin() << ';';
  }
}

TEST(ListRead, ARepeatedValueTakesEachItemsOwnKind) {
  // The repeated characters are converted afresh for each item: "12" becomes padded text, then the
  // integer 12, then the real 12.0. The fourth item gets x.
  Records src({"3*12 x"});
  FixedText<4> t, u;
  std::int32_t i = int_sentinel;
  float r = real_sentinel;
  EXPECT_EQ(read(src, {in(t), in(i), in(r), in(u)}), IoStatus::Ok);
  EXPECT_EQ(t.view(), "12  ");
  EXPECT_EQ(i, 12);
  EXPECT_EQ(r, 12.0F);
  EXPECT_EQ(u.view(), "x   ");

  // The blank inside the marks is part of the repeated value. The first of the three nulls leaves
  // q3 as it was, and the two left over are dropped with the read.
  Records quoted({"2*'a b' 3*"});
  FixedText<4> q1, q2, q3("keep");
  EXPECT_EQ(read(quoted, {in(q1), in(q2), in(q3)}), IoStatus::Ok);
  EXPECT_EQ(q1.view(), "a b ");
  EXPECT_EQ(q2.view(), "a b ");
  EXPECT_EQ(q3.view(), "keep");
}

TEST(ListRead, ZeroRepeatCountIsASyntaxError) {
  const Ints3 r = ints3({"1 0*5 3"});
  EXPECT_EQ(r.status, IoStatus::SyntaxError);
  // The 1 before the bad count stays stored. The failing item and the one after it are untouched.
  EXPECT_EQ(r.v, (std::array<std::int32_t, 3>{1, int_sentinel, int_sentinel}));
}

TEST(ListRead, SlashEndsTheReadAndTheRestOfTheRecord) {
  Records src({"1.5 / 2.5", "4"});
  float a = real_sentinel, b = real_sentinel, c = real_sentinel;
  EXPECT_EQ(read(src, {in(a), in(b), in(c)}), IoStatus::Ok);
  EXPECT_EQ(a, 1.5F);
  EXPECT_EQ(b, real_sentinel);
  EXPECT_EQ(c, real_sentinel);
  // The 2.5 behind the slash is gone with its record, so this read gets the 4 of the second
  // record.
  EXPECT_EQ(read(src, {in(b)}), IoStatus::Ok);
  EXPECT_EQ(b, 4.0F);

  const Ints3 r = ints3({"1,/", "2 3"});
  EXPECT_EQ(r.status, IoStatus::Ok);
  EXPECT_EQ(r.v, (std::array<std::int32_t, 3>{1, int_sentinel, int_sentinel}));
  // The slash also closes the value right before it: 8 is stored, and 9 is not read.
  const Ints3 s = ints3({"7,8/9"});
  EXPECT_EQ(s.v, (std::array<std::int32_t, 3>{7, 8, int_sentinel}));
}

TEST(ListRead, TextItems) {
  struct Case {
    std::string record;
    std::string_view first, second;  // two items of length 6, both "......" before
  };
  // A text item takes characters as they stand, cut or padded to six. Within marks, a doubled mark
  // stands for one, so the second value of the "it's" row is say "hi" and is cut to say "h. Marks
  // inside an unquoted value are ordinary characters, as is a star with no count before it. A
  // slash is data inside marks but ends the read outside them.
  const Case cases[] = {
      {"ab abcdefgh", "ab    ", "abcdef"},
      {"'a,b c' x", "a,b c ", "x     "},
      {"12.5 -3", "12.5  ", "-3    "},
      {"12abc *", "12abc ", "*     "},
      {"'it''s' \"say \"\"hi\"\"\"", "it's  ", "say \"h"},
      {"'a\"b' \"c'd\"", "a\"b   ", "c'd   "},
      {"'' x", "      ", "x     "},
      {"ab'cd\"e f", "ab'cd\"", "f     "},
      {"'a/b'/c", "a/b   ", "......"},
      {"a,,c", "a     ", "......"},
      {"'x''' y", "x'    ", "y     "},
      {"T .F", "T     ", ".F    "},
  };
  for (const Case& c : cases) {
    Records src({c.record});
    // Dots show whether an item was written: '' stores six blanks, while a null value or a slash
    // leaves the dots.
    FixedText<6> a("......"), b("......");
    EXPECT_EQ(read(src, {in(a), in(b)}), IoStatus::Ok) << c.record << ';';
    EXPECT_EQ(a.view(), c.first) << c.record << ';';
    EXPECT_EQ(b.view(), c.second) << c.record << ';';
  }
}

TEST(ListRead, QuotedTextGoesOnOverRecordEnds) {
  // The second value opens with x, passes over the empty record without gaining a character, and
  // ends as xy'z after the doubled mark is halved.
  Records src({"'abc", "def' 'x", "", "y''z'", "next"});
  FixedText<8> a, b;
  EXPECT_EQ(read(src, {in(a), in(b)}), IoStatus::Ok);
  EXPECT_EQ(a.view(), "abcdef  ");  // the record end adds no character
  EXPECT_EQ(b.view(), "xy'z    ");
  FixedText<8> c;
  EXPECT_EQ(read(src, {in(c)}), IoStatus::Ok);
  EXPECT_EQ(c.view(), "next    ");

  // A mark at the end of a record closes the text.
  Records closed({"'ab'", "'cd'"});
  EXPECT_EQ(read(closed, {in(a), in(b)}), IoStatus::Ok);
  EXPECT_EQ(a.view(), "ab      ");
  EXPECT_EQ(b.view(), "cd      ");

  // Never closed: the records run out.
  Records open({"'ab", "cd"});
  FixedText<4> d("keep");
  EXPECT_EQ(read(open, {in(d)}), IoStatus::EndOfFile);
  // The characters gathered before the records ran out are not stored, not even in part.
  EXPECT_EQ(d.view(), "keep");
}

TEST(ListRead, TextValuesUpTo2049Characters) {
  for (const char mark : {'\0', '\''}) {
    // The limit counts the value's characters without the enclosing marks, which are added only
    // after n is fixed. It applies to the value and not to the item: 2050 characters are refused
    // even for an item of four.
    for (const std::size_t n : {std::size_t{2049}, std::size_t{2050}}) {
      std::string value(n, 'x');
      value[n - 1] = 'z';
      if (mark != '\0') value = mark + value + mark;
      Records src({value + " next"});
      FixedText<4> a("keep"), b("keep");
      const IoStatus status = read(src, {in(a), in(b)});
      if (n == 2049) {
        EXPECT_EQ(status, IoStatus::Ok) << mark;
        EXPECT_EQ(a.view(), "xxxx");
        EXPECT_EQ(b.view(), "next");
      } else {
        EXPECT_EQ(status, IoStatus::SyntaxError) << mark;
        EXPECT_EQ(a.view(), "keep");
      }
    }
  }
  // A long text value given to a longer item is stored whole.
  std::string value(2049, 'y');
  Records src({"'" + value + "'"});
  FixedText<2100> item;
  // The dots make sure the 51 trailing blanks, 2100 less 2049, come from the read.
  item.fill('.');
  EXPECT_EQ(read(src, {in(item)}), IoStatus::Ok);
  EXPECT_EQ(item.view(), value + std::string(51, ' '));
}

TEST(ListRead, NumberFailuresEndTheReadAtTheFailingItem) {
  struct Case {
    std::string record;
    IoStatus status;
    std::array<float, 4> want;
  };
  // What the failing element holds depends on the failure. 2024-01-19 has only characters a number
  // may have but is not one number, so 0.0 is stored. 12a has a refused character and a quoted
  // value is not taken as a number, so both leave the element alone. 1E39 exceeds the float range
  // and stores infinity.
  const Case cases[] = {
      {"1 2 3 4", IoStatus::Ok, {1.0F, 2.0F, 3.0F, 4.0F}},
      {"1 2 2024-01-19 4", IoStatus::ConversionError, {1.0F, 2.0F, 0.0F, real_sentinel}},
      {"1 2 12a 4", IoStatus::SyntaxError, {1.0F, 2.0F, real_sentinel, real_sentinel}},
      {"1 2 1E39 4", IoStatus::ConversionError, {1.0F, 2.0F, std::numeric_limits<float>::infinity(), real_sentinel}},
      {"1 '2' 3 4", IoStatus::ConversionError, {1.0F, real_sentinel, real_sentinel, real_sentinel}},
      {"1 2*\"x\" 4", IoStatus::ConversionError, {1.0F, real_sentinel, real_sentinel, real_sentinel}},
      {"1 2 -INF nan", IoStatus::Ok, {1.0F, 2.0F, -std::numeric_limits<float>::infinity(), real_sentinel}},
  };
  for (const Case& c : cases) {
    Records src({c.record, "5"});
    std::array<float, 4> v{real_sentinel, real_sentinel, real_sentinel, real_sentinel};
    // One item covers all four floats, so the failure falls in the middle of an item, and elements
    // stored before it keep their values.
    EXPECT_EQ(list_read(src, std::array{in(std::span<float>(v))}), c.status) << c.record << ';';
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(v[k], c.want[k]) << c.record << ';' << k;
    // NaN is unequal even to itself, so the fourth element cannot go through the table comparison;
    // that row's last want value is not used.
    if (c.status == IoStatus::Ok && c.record.ends_with("nan")) {
      EXPECT_TRUE(std::isnan(v[3]));
    } else {
      EXPECT_EQ(v[3], c.want[3]) << c.record << ';';
    }
    // The next read starts at the next record, whatever the status.
    float next = real_sentinel;
    EXPECT_EQ(read(src, {in(next)}), IoStatus::Ok) << c.record << ';';
    EXPECT_EQ(next, 5.0F) << c.record << ';';
  }
}

TEST(ListRead, WordsAndTruthValuesGivenToNumbers) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::string_view value;
    // Passed on as the source's is_file answer. It changes the status for truth values: T gives
    // ConversionError from a file but SyntaxError from a text value.
    bool file;
    IoStatus integer_status;  // the integer item is left unchanged every time
    IoStatus real_status;
    float real;
  };
  // Names: fails differently by item kind. Its N may open a NaN form for a real, so the conversion
  // is tried, fails and stores 0.0. An integer refuses the letter at once and stays unchanged.
  const Case cases[] = {
      {"T", true, IoStatus::ConversionError, IoStatus::ConversionError, real_sentinel},
      {"F", true, IoStatus::ConversionError, IoStatus::ConversionError, real_sentinel},
      {".T", true, IoStatus::ConversionError, IoStatus::ConversionError, real_sentinel},
      {".false.", true, IoStatus::ConversionError, IoStatus::ConversionError, real_sentinel},
      {"t5", true, IoStatus::ConversionError, IoStatus::ConversionError, real_sentinel},
      {"2*T", true, IoStatus::ConversionError, IoStatus::ConversionError, real_sentinel},
      {"T", false, IoStatus::SyntaxError, IoStatus::SyntaxError, real_sentinel},
      {".T", false, IoStatus::SyntaxError, IoStatus::SyntaxError, real_sentinel},
      {"Names:", true, IoStatus::SyntaxError, IoStatus::ConversionError, 0.0F},
      {"Names:", false, IoStatus::SyntaxError, IoStatus::ConversionError, 0.0F},
      {"INF", true, IoStatus::SyntaxError, IoStatus::Ok, inf},
      {"-Infinity", false, IoStatus::SyntaxError, IoStatus::Ok, -inf},
      {"'12'", false, IoStatus::ConversionError, IoStatus::ConversionError, real_sentinel},
      {"\"12\"", true, IoStatus::ConversionError, IoStatus::ConversionError, real_sentinel},
  };
  for (const Case& c : cases) {
    // Each read uses up the single record, so the integer and the real need a source each.
    Records a({std::string(c.value)}, c.file), b({std::string(c.value)}, c.file);
    std::int32_t i = int_sentinel;
    float r = real_sentinel;
    EXPECT_EQ(read(a, {in(i)}), c.integer_status) << c.value << ';' << c.file;
    EXPECT_EQ(i, int_sentinel) << c.value << ';' << c.file;
    EXPECT_EQ(read(b, {in(r)}), c.real_status) << c.value << ';' << c.file;
    EXPECT_EQ(r, c.real) << c.value << ';' << c.file;
  }
}

TEST(ListRead, RecordsRunningOut) {
  {  // three values for four items: blank records are passed over
    Records src({"1 2 3", "", "   ", "4", "5"});
    std::array<std::int32_t, 4> v{int_sentinel, int_sentinel, int_sentinel, int_sentinel};
    EXPECT_EQ(list_read(src, std::array{InItem{ItemKind::Integer, 4, 0, v.data()}}), IoStatus::Ok);
    EXPECT_EQ(v, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
    // Reading stops once the fourth element is filled, so the record holding 5 is still there for
    // a later read.
    EXPECT_EQ(src.consumed(), 4U);
  }
  {  // the file ends first
    Records src({"1 2 3", ""});
    std::array<std::int32_t, 4> v{int_sentinel, int_sentinel, int_sentinel, int_sentinel};
    EXPECT_EQ(list_read(src, std::array{InItem{ItemKind::Integer, 4, 0, v.data()}}), IoStatus::EndOfFile);
    // Values stored before the end of the file remain, although the status reports EndOfFile.
    EXPECT_EQ(v, (std::array<std::int32_t, 4>{1, 2, 3, int_sentinel}));
  }
  {  // nothing left at the start
    const Ints3 r = ints3({});
    EXPECT_EQ(r.status, IoStatus::EndOfFile);
    EXPECT_EQ(r.v, (std::array<std::int32_t, 3>{int_sentinel, int_sentinel, int_sentinel}));
  }
}

TEST(ListRead, EachReadStartsAtANewRecord) {
  Records src({"1 2 3 4 5", "6 7", "8"});
  std::int32_t a = int_sentinel, b = int_sentinel, c = int_sentinel;
  EXPECT_EQ(read(src, {in(a), in(b), in(c)}), IoStatus::Ok);
  EXPECT_EQ(read(src, {in(a)}), IoStatus::Ok);
  EXPECT_EQ(a, 6);
  EXPECT_EQ(read(src, {in(b), in(c)}), IoStatus::EndOfFile);
  EXPECT_EQ(b, 8);
  // The 3 is left from the first read: the last read stored 8 in b, then ran out of records before
  // reaching c.
  EXPECT_EQ(c, 3);
}

TEST(ListRead, AReadWithNoItemsConsumesOneRecord) {
  Records src({"1 2", "", "3"});
  EXPECT_EQ(list_read(src, {}), IoStatus::Ok);
  // With items, a blank record is passed over in search of values. With none, it counts as the one
  // record consumed.
  EXPECT_EQ(list_read(src, {}), IoStatus::Ok);  // a blank record as well
  std::int32_t a = int_sentinel;
  EXPECT_EQ(read(src, {in(a)}), IoStatus::Ok);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(list_read(src, {}), IoStatus::EndOfFile);
}

TEST(ListRead, TextValues) {
  struct Case {
    std::string_view text;
    IoStatus status;
    std::int32_t value;
  };
  // A blank text and a lone comma both leave the item alone, but the comma is a null value and
  // gives Ok, while blanks hold no value and there is no second record to go on to.
  const Case cases[] = {
      {"2024", IoStatus::Ok, 2024},
      {"07", IoStatus::Ok, 7},
      {"-3", IoStatus::Ok, -3},
      {"  ", IoStatus::EndOfFile, int_sentinel},
      {"5:", IoStatus::SyntaxError, int_sentinel},
      {",", IoStatus::Ok, int_sentinel},
      {"", IoStatus::EndOfFile, int_sentinel},
  };
  for (const Case& c : cases) {
    TextValueSource src(c.text);
    std::int32_t item = int_sentinel;
    EXPECT_EQ(read(src, {in(item)}), c.status) << c.text << ';';
    EXPECT_EQ(item, c.value) << c.text << ';';
  }

  // A text value is one record: "ab cd" read into 99 texts.
  const FixedText<19> line("ab cd");
  TextValueSource src(line.view());
  std::array<FixedText<12>, 99> entry;
  for (auto& e : entry) e.assign("unchanged");
  EXPECT_EQ(list_read(src, std::array{in(std::span<FixedText<12>>(entry))}), IoStatus::EndOfFile);
  EXPECT_EQ(entry[0].view(), "ab          ");
  EXPECT_EQ(entry[1].view(), "cd          ");
  for (std::size_t k = 2; k < entry.size(); ++k) EXPECT_EQ(entry[k].view(), "unchanged   ") << k;
}

TEST(ListRead, ProviderDataRecord) {
  std::string record = "2024-01-15 05:00 ";
  // Eighths are exact in binary, so the floats can be compared for equality below. The first
  // number follows two blanks, which separate like one.
  for (int k = 1; k <= 99; ++k) record += " " + std::to_string(k) + ".125";
  Records src({record});
  FixedText<19> stuff1, stuff2;
  std::array<float, 99> value{};
  // The blank between date and time splits them into two text items, and one item takes all 99
  // numbers from the same record.
  const std::array items{in(stuff1), in(stuff2), in(std::span<float>(value))};
  EXPECT_EQ(list_read(src, items), IoStatus::Ok);
  EXPECT_EQ(stuff1.view(), "2024-01-15         ");
  EXPECT_EQ(stuff2.view(), "05:00              ");
  for (std::size_t k = 0; k < value.size(); ++k) EXPECT_EQ(value[k], static_cast<float>(k + 1) + 0.125F) << k;
}

TEST(ListRead, CarriageReturnLineFeedReadsLikeLineFeed) {
  // The process number keeps test runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("list_input_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const std::string_view end : {"\n", "\r\n"}) {
    const auto path = dir / "records.txt";
    {
      // Binary mode writes the line ends exactly as given. The enclosing block closes the stream,
      // so the data is in the file before TextFile opens it.
      std::ofstream f(path, std::ios::binary | std::ios::trunc);
      // The quoted text runs over a line end, so a carriage return left on the record would show
      // up between x and y.
      f << "AB01" << end << "'x" << end << "y' 2.5" << end << "7" << end;
    }
    TextFile file;
    ASSERT_EQ(file.open(path, OpenMode::ReadExisting), IoStatus::Ok);
    FixedText<6> name, text;
    float r = real_sentinel;
    std::int32_t i = int_sentinel;
    EXPECT_EQ(read(file, {in(name), in(text), in(r)}), IoStatus::Ok);
    EXPECT_EQ(read(file, {in(i)}), IoStatus::Ok);
    EXPECT_EQ(name.view(), "AB01  ");
    EXPECT_EQ(text.view(), "xy    ");
    EXPECT_EQ(r, 2.5F);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(read(file, {in(i)}), IoStatus::EndOfFile);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestrune

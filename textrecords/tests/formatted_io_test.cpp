// SPDX-License-Identifier: Apache-2.0
#include "textrecords/formatted_io.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "textrecords/fixed_text.h"
#include "textrecords/tests/memory_records.h"

namespace kestrune {
namespace {

// Runs formatted_write and formatted_read on parsed layouts and compares the status, the records
// and the items that result. A layout is walked field by field against a list of items built with
// out() or in(), and run-time counts such as NL are passed beside that list. Writes end in a
// RecordCollector, a StreamSink or a TextValueSink; reads start from MemoryRecords or a
// TextValueSource, which keeps its position from one read to the next where a test reads twice.
// Most expected texts end in ';' so that trailing blanks can be seen.
std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The static is parsed on the first call and shared afterwards, so the reference stays valid while
// the tests run. The layout names a run-time count, so callers have to pass a RepeatCount for NL.
const Layout& table_row() {
  static const Layout layout = Layout::parse("(A16,<NL>F12.3)");
  return layout;
}

// ---- hourly table rows ----------------------------------------------------

TEST(FormattedWrite, TableRowOfThreeValues) {
  const FixedText<19> date_time("2024-01-19 13:00:00");
  const std::array<float, 3> flow{12.3456F, -999.0F, 0.5F};
  const OutItem items[] = {out(date_time), out(std::span<const float>(flow))};
  const RepeatCount counts[] = {{"NL", 3}};
  RecordCollector sink;
  EXPECT_EQ(formatted_write(sink, table_row(), items, counts), IoStatus::Ok);
  // ASSERT rather than EXPECT, because records[0] below has to exist.
  ASSERT_EQ(sink.records.size(), 1U);
  // A16 keeps the first 16 of the 19 characters, which cuts the seconds off, and F12.3 rounds
  // 12.3456 to 12.346.
  EXPECT_EQ(sink.records[0] + ";", "2024-01-19 13:00      12.346    -999.000       0.500;");
  // 16 characters of label and three fields of 12 make 16 + 36 = 52.
  EXPECT_EQ(sink.records[0].size(), 52U);
}

// One input record and what the label and the three values must hold after it is read. The values
// start at 7.0, so a 7.0 in flow means that the read ended before that item.
struct RowCase {
  std::string record;
  std::string_view date_time;  // with ';' after the 19 characters
  std::array<float, 3> flow;
  IoStatus status;
};

TEST(FormattedRead, TableRows) {
  const std::string stamp = "2024-01-19 13:00";
  // Under F12.3 a number without a decimal point has its last three digits taken as decimals:
  // 12345 is read as 12.345 and -999 as -0.999, while -999.000 keeps its own point. Blank or
  // absent fields read as 0.0 with status Ok, so even an empty record blanks the label and sets
  // all three values.
  const RowCase cases[] = {
      {stamp + "      12.346    -999.000       0.500", "2024-01-19 13:00   ;", {12.346F, -999.0F, 0.5F}, IoStatus::Ok},
      {stamp, "2024-01-19 13:00   ;", {0.0F, 0.0F, 0.0F}, IoStatus::Ok},
      {"", "                   ;", {0.0F, 0.0F, 0.0F}, IoStatus::Ok},
      {stamp + "       12345        -999    -999.000",
       "2024-01-19 13:00   ;",
       {12.345F, -0.999F, -999.0F},
       IoStatus::Ok},
      // A short record: the third field lies beyond its end.
      {stamp + "         1.5         2.5", "2024-01-19 13:00   ;", {1.5F, 2.5F, 0.0F}, IoStatus::Ok},
      // A comma ends a field early; the next field begins right after it.
      {stamp + "   1.5,2.5,         3.5", "2024-01-19 13:00   ;", {1.5F, 2.5F, 3.5F}, IoStatus::Ok},
      // Characters after the last field are not looked at.
      {stamp + "         1.0         2.0         3.0 abc", "2024-01-19 13:00   ;", {1.0F, 2.0F, 3.0F}, IoStatus::Ok},
      // The first bad field becomes 0.0 and ends the read.
      {stamp + "         abc         1.0         2.0",
       "2024-01-19 13:00   ;",
       {0.0F, 7.0F, 7.0F},
       IoStatus::ConversionError},
      {stamp + "         1.0************         2.0",
       "2024-01-19 13:00   ;",
       {1.0F, 0.0F, 7.0F},
       IoStatus::ConversionError},
  };
  const RepeatCount counts[] = {{"NL", 3}};
  for (const RowCase& c : cases) {
    // Old contents show what the read overwrites: the 16 characters taken by A16 are padded to 19,
    // so nothing of the old label may remain.
    FixedText<19> date_time("old label");
    std::array<float, 3> flow{7.0F, 7.0F, 7.0F};
    const InItem items[] = {in(date_time), in(std::span<float>(flow))};
    MemoryRecords source({c.record});
    EXPECT_EQ(formatted_read(source, table_row(), items, counts), c.status) << c.record;
    EXPECT_EQ(std::string(date_time.view()) + ";", c.date_time) << c.record;
    for (std::size_t i = 0; i < flow.size(); ++i) EXPECT_FLOAT_EQ(flow[i], c.flow[i]) << c.record << " value " << i;
  }
}

// Text shorter than its field is set to the right: the 12 characters of " date & time" get 4
// blanks before them in A16, and each 4-character name gets 8 in A12. The widths are those of
// table_row(), so the names end in the same columns as the numbers below them.
TEST(FormattedWrite, TableHeader) {
  const std::array<FixedText<4>, 2> gname{FixedText<4>("RIV1"), FixedText<4>("LAK2")};
  const OutItem items[] = {out(" date & time"), out(std::span<const FixedText<4>>(gname))};
  const RepeatCount counts[] = {{"NL", 2}};
  RecordCollector sink;
  EXPECT_EQ(formatted_write(sink, Layout::parse("(A16,<NL>A12)"), items, counts), IoStatus::Ok);
  ASSERT_EQ(sink.records.size(), 1U);
  EXPECT_EQ(sink.records[0] + ";", "     date & time        RIV1        LAK2;");
}

TEST(FormattedWrite, LocationEchoOnTheConsole) {
  const FixedText<12> junk("Locations:");
  const std::array<FixedText<4>, 2> gname{FixedText<4>("RIV1"), FixedText<4>("LAK2")};
  const OutItem items[] = {out(junk), out(std::span<const FixedText<4>>(gname))};
  // NL+1 gives three A10 fields, one for the label and one for each name. The label is 12
  // characters long with its padding, and A10 cuts off just the two blanks.
  const RepeatCount counts[] = {{"NL", 2}};
  std::ostringstream console;
  StreamSink sink(console);
  EXPECT_EQ(formatted_write(sink, Layout::parse("(<NL+1>A10)"), items, counts), IoStatus::Ok);
  // The stream sink ends the record with a newline, which the collected records of the other tests
  // do not contain.
  EXPECT_EQ(console.str(), "Locations:      RIV1      LAK2\n");
}

// ---- the walk: records, restarts, the end of the items -------------------

TEST(FormattedWrite, NinetyNineEntriesMakeElevenRecords) {
  std::array<FixedText<12>, 99> entry;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    // Indexes 3, 13, 23 and so on stay blank. A blank entry still takes its 12 characters, which
    // is why COL4 leaves a gap in the first record instead of moving COL5 up.
    if (i % 10 != 3) entry[i].assign("COL" + std::to_string(i + 1));
  }
  const OutItem items[] = {out(std::span<const FixedText<12>>(entry))};
  RecordCollector sink;
  EXPECT_EQ(formatted_write(sink, Layout::parse("(9A12)"), items), IoStatus::Ok);
  // 99 items at 9 a record fill 11 records exactly, and no empty twelfth may follow. Each is 9 *
  // 12 = 108 characters long.
  ASSERT_EQ(sink.records.size(), 11U);
  for (const std::string& r : sink.records) EXPECT_EQ(r.size(), 108U);
  EXPECT_EQ(sink.records[0] + ";",
            "COL1        COL2        COL3                    COL5        COL6        COL7        COL8        COL9"
            "        ;");
  // The last record holds items 91 to 99, so COL99 begins at offset 8 * 12 = 96.
  EXPECT_EQ(sink.records[10].substr(96) + ";", "COL99       ;");
}

TEST(FormattedWrite, WalkRestartsOnANewRecordAndEndsAtAFieldWithoutItem) {
  struct Case {
    std::string_view layout;
    std::vector<std::int32_t> values;
    std::vector<std::string> records;  // each with ';' appended
  };
  // Four items under (3I2) need a second record; three fill the first one exactly and no empty
  // record follows. The layout () has no field that could take the 5, so the walk ends after one
  // empty record; restarting while items remain would never end.
  const std::vector<Case> cases = {
      {"(3I2)", {1, 2, 3, 4}, {" 1 2 3;", " 4;"}},
      {"(3I2)", {1, 2, 3}, {" 1 2 3;"}},
      // Literal text reached before the end of the layout is written.
      {R"(("<",I2,">"))", {1, 2}, {"< 1>;", "< 2>;"}},
      // The write ends at the field without item; the literal before it stays.
      {R"(("[",I2,"|",I2,"]"))", {1, 2, 3}, {"[ 1| 2];", "[ 3|;"}},
      // No items at all: the literals before the first field make the record.
      {R"(("a",I2,"b"))", {}, {"a;"}},
      {"()", {5}, {";"}},
  };
  for (const Case& c : cases) {
    std::vector<OutItem> items;
    for (std::int32_t v : c.values) items.push_back(out(v));
    RecordCollector sink;
    EXPECT_EQ(formatted_write(sink, Layout::parse(c.layout), items), IoStatus::Ok) << c.layout;
    std::vector<std::string> written;
    for (const std::string& r : sink.records) written.push_back(r + ";");
    EXPECT_EQ(written, c.records) << c.layout;
  }
}

TEST(FormattedRead, WalkRestartsOnTheNextRecordWhileItemsRemain) {
  MemoryRecords source({"  1  2", "  3", "  4", "  5"});
  std::array<std::int32_t, 3> v{9, 9, 9};
  const InItem items[] = {in(v[0]), in(v[1]), in(v[2])};
  EXPECT_EQ(formatted_read(source, Layout::parse("(I3)"), items), IoStatus::Ok);
  // Each pass over (I3) takes one value from a new record. The 2 in the first record is therefore
  // passed over, and the items get 1, 3 and 4.
  EXPECT_EQ(v, (std::array<std::int32_t, 3>{1, 3, 4}));
  // The record with the 5 has not been taken, as no item was left for it.
  EXPECT_EQ(source.consumed(), 3U);
}

TEST(FormattedRead, NextReadStartsAtTheNextRecord) {
  MemoryRecords source({"  1  2  3", "  4  5", "  6"});
  const Layout layout = Layout::parse("(3I3)");
  std::int32_t a = 0;
  std::int32_t b = 0;
  const InItem one[] = {in(a)};
  const InItem two[] = {in(a), in(b)};
  EXPECT_EQ(formatted_read(source, layout, one), IoStatus::Ok);
  EXPECT_EQ(a, 1);
  // What the read before left of its record is gone: it took the 1, the 2 and 3 were dropped, and
  // this read begins at the 4.
  EXPECT_EQ(formatted_read(source, layout, two), IoStatus::Ok);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 5);
  // An empty item list still takes one record.
  EXPECT_EQ(formatted_read(source, layout, {}), IoStatus::Ok);
  // The read without items used up the record with the 6, so none is left, and a keeps the 4 from
  // earlier.
  EXPECT_EQ(formatted_read(source, layout, one), IoStatus::EndOfFile);
  EXPECT_EQ(a, 4);
}

TEST(FormattedRead, EndOfFileLeavesTheItemsNotReached) {
  MemoryRecords source({"  1", "  2"});
  std::int32_t a = 9;
  std::int32_t b = 9;
  std::int32_t c = 9;
  const InItem items[] = {in(a), in(b), in(c)};
  // Items are stored as the walk reaches them, so a and b already have their new values when the
  // third record turns out to be missing.
  EXPECT_EQ(formatted_read(source, Layout::parse("(I3)"), items), IoStatus::EndOfFile);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 9);

  // With no record at all, not even the first item is touched: a still holds the 1 from the read
  // above.
  MemoryRecords empty({});
  EXPECT_EQ(formatted_read(empty, Layout::parse("(I3)"), items), IoStatus::EndOfFile);
  EXPECT_EQ(a, 1);
}

TEST(FormattedRead, LiteralTextIsSteppedOver) {
  MemoryRecords source({"x=12y=34"});
  std::int32_t x = 0;
  std::int32_t y = 0;
  const InItem items[] = {in(x), in(y)};
  // On input a literal moves the position on by its own length: "x=" passes two characters, I2
  // reads 12, and 'y=' passes two more before the 34. Both kinds of quotes may be used in one
  // layout.
  EXPECT_EQ(formatted_read(source, Layout::parse(R"(("x=",I2,'y=',I2))"), items), IoStatus::Ok);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
}

// ---- text items ----------------------------------------------------------

TEST(FormattedRead, FileNameLine) {
  MemoryRecords source({"Input file  data.txt"});
  FixedText<12> junk("old");
  FixedText<128> input_file_name("old");
  const InItem items[] = {in(junk), in(input_file_name)};
  EXPECT_EQ(formatted_read(source, Layout::parse("(A12,A60)"), items), IoStatus::Ok);
  EXPECT_EQ(std::string(junk.view()) + ";", "Input file  ;");
  // After A12 only 8 characters are left for A60. The item is filled with blanks up to its full
  // 128, not just to the field's 60, hence 120 blanks.
  EXPECT_EQ(std::string(input_file_name.view()) + ";", "data.txt" + blanks(120) + ";");
}

TEST(FormattedRead, LongLineKeepsItsFirst2048Characters) {
  std::string long_record(3000, ' ');
  // A running alphabet, unlike a single repeated letter, makes a copy that is off by a few
  // characters fail the comparison.
  for (std::size_t i = 0; i < long_record.size(); ++i) long_record[i] = static_cast<char>('a' + i % 26);
  MemoryRecords source({long_record, "0123456789"});
  FixedText<2048> line;
  const InItem items[] = {in(line)};
  const Layout layout = Layout::parse("(A2048)");
  EXPECT_EQ(formatted_read(source, layout, items), IoStatus::Ok);
  EXPECT_EQ(line.view(), std::string_view(long_record).substr(0, 2048));
  // The 952 characters beyond the field went with their record, so this read gets the next line.
  // Its 10 characters are followed by 2038 blanks, which replace the long line's text.
  EXPECT_EQ(formatted_read(source, layout, items), IoStatus::Ok);
  EXPECT_EQ(std::string(line.view()) + ";", "0123456789" + blanks(2038) + ";");
}

// An A without a width is as wide as its item. Reading, each 4-character item takes half of the 8
// characters; writing, "ab" takes 2 and " date & time" takes 12, with no padding between them.
TEST(FormattedIo, PlainATakesTheItemsOwnLength) {
  MemoryRecords source({"RIV1LAK2"});
  FixedText<4> a;
  FixedText<4> b;
  const InItem in_items[] = {in(a), in(b)};
  EXPECT_EQ(formatted_read(source, Layout::parse("(A,A)"), in_items), IoStatus::Ok);
  EXPECT_EQ(std::string(a.view()) + std::string(b.view()), "RIV1LAK2");

  const OutItem out_items[] = {out("ab"), out(" date & time")};
  RecordCollector sink;
  EXPECT_EQ(formatted_write(sink, Layout::parse("(A,A)"), out_items), IoStatus::Ok);
  ASSERT_EQ(sink.records.size(), 1U);
  EXPECT_EQ(sink.records[0] + ";", "ab date & time;");
}

// ---- text values ---------------------------------------------------------

TEST(FormattedRead, YearKeyFromTheArgument) {
  struct Case {
    std::string_view text;
    std::int32_t value;
    IoStatus status;
  };
  // I4 looks at four characters only, so "2024abc " gives 2024 while "12ab    " fails on its
  // letters. Blanks give 0 with status Ok, and a failed field also stores 0 instead of keeping the
  // 99, so only the status tells the two apart.
  const Case cases[] = {
      {"24      ", 24, IoStatus::Ok}, {"2024abc ", 2024, IoStatus::Ok},
      {"        ", 0, IoStatus::Ok},  {"12ab    ", 0, IoStatus::ConversionError},
      {"-7", -7, IoStatus::Ok},
  };
  const Layout layout = Layout::parse("(I4)");
  for (const Case& c : cases) {
    // The text is padded to 2048 characters, so "-7" reaches I4 as "-7  "; the blanks after the
    // number do not change its value.
    FixedText<2048> line(c.text);
    TextValueSource source(line.view());
    std::int32_t year_key = 99;
    const InItem items[] = {in(year_key)};
    EXPECT_EQ(formatted_read(source, layout, items), c.status) << c.text;
    EXPECT_EQ(year_key, c.value) << c.text;
  }
}

TEST(FormattedWrite, ConfigurationFileName) {
  struct Case {
    std::int32_t key;
    std::string expected;
  };
  // I4 sets the number to the right with blanks, not zeros, so key 0 gives a name that begins with
  // three blanks. The 4 + 13 = 17 characters written leave 63 of the 80.
  const Case cases[] = {
      {2024, "2024_Kestrune.cfg" + blanks(63) + ";"},
      {0, "   0_Kestrune.cfg" + blanks(63) + ";"},
  };
  const Layout layout = Layout::parse("(I4,A13)");
  for (const Case& c : cases) {
    FixedText<80> fln;
    // Filled with x first, so the blanks after the name can only come from the write.
    fln.fill('x');
    TextValueSink sink(fln.data(), fln.size());
    const OutItem items[] = {out(c.key), out("_Kestrune.cfg")};
    EXPECT_EQ(formatted_write(sink, layout, items), IoStatus::Ok) << c.key;
    EXPECT_EQ(std::string(fln.view()) + ";", c.expected);
  }
}

TEST(FormattedWrite, RowLabelFromDateAndHour) {
  struct Case {
    std::vector<std::int32_t> parts;
    std::string_view expected;
  };
  // I4.4 and I2.2 put zeros in front up to the digit count, so 7 becomes 0007. With its sign, -1
  // would be "-01", three characters in a field of two; the field is filled with asterisks and the
  // status is still Ok.
  const Case cases[] = {
      {{2024, 1, 19, 13}, "2024-01-19 13:00:00;"},
      {{2024, -1, 19, 13}, "2024-**-19 13:00:00;"},
      {{7, 12, 1, 0}, "0007-12-01 00:00:00;"},
      // Fewer items: the write ends at the first field without one.
      {{2024, 1}, "2024-01-           ;"},
  };
  const Layout layout = Layout::parse(R"((I4.4,"-",I2.2,"-",I2.2," ",I2.2,":00:00"))");
  for (const Case& c : cases) {
    FixedText<19> date_time;
    date_time.fill('x');
    TextValueSink sink(date_time.data(), date_time.size());
    std::vector<OutItem> items;
    for (std::int32_t v : c.parts) items.push_back(out(v));
    EXPECT_EQ(formatted_write(sink, layout, items), IoStatus::Ok) << c.expected;
    EXPECT_EQ(std::string(date_time.view()) + ";", c.expected);
  }
}

TEST(FormattedWrite, SecondRecordIntoATextValueOverflows) {
  FixedText<6> text;
  TextValueSink sink(text.data(), text.size());
  const OutItem items[] = {out(std::int32_t{1}), out(std::int32_t{2}), out(std::int32_t{3})};
  // The second item makes (I2) restart on a new record, but a text value has room for one only.
  // The write fails there, and the first record stays, padded to 6 characters.
  EXPECT_EQ(formatted_write(sink, Layout::parse("(I2)"), items), IoStatus::RecordOverflow);
  EXPECT_EQ(std::string(text.view()) + ";", " 1    ;");
}

// ---- run-time counts -----------------------------------------------------

TEST(FormattedWrite, RunTimeCountBelowOneGivesNoCopies) {
  const FixedText<19> date_time("2024-01-19 13:00:00");
  const FixedText<12> junk("Locations:");
  const std::span<const float> no_flow;
  const std::span<const FixedText<4>> no_names;
  const RepeatCount nl0[] = {{"NL", 0}};
  struct Case {
    std::string_view layout;
    std::vector<OutItem> items;
    IoStatus status;
    std::string_view record;
  };
  // A count of 0 drops the field it repeats and sets the status, but what the other elements write
  // still reaches the sink. The count after the offset decides: with NL at 0, NL+1 is 1, so the
  // third case is no error and simply ends when the names run out.
  const Case cases[] = {
      {"(A16,<NL>F12.3)", {out(date_time), out(no_flow)}, IoStatus::RepeatCountError, "2024-01-19 13:00;"},
      {"(A16,<NL>A12)", {out(" date & time"), out(no_names)}, IoStatus::RepeatCountError, "     date & time;"},
      {"(<NL+1>A10)", {out(junk), out(no_names)}, IoStatus::Ok, "Locations:;"},
      // The walk goes on past the element without copies.
      {R"((<NL>I3,"|",I3))", {out(std::int32_t{5})}, IoStatus::RepeatCountError, "|  5;"},
  };
  for (const Case& c : cases) {
    RecordCollector sink;
    EXPECT_EQ(formatted_write(sink, Layout::parse(c.layout), c.items, nl0), c.status) << c.layout;
    ASSERT_EQ(sink.records.size(), 1U) << c.layout;
    EXPECT_EQ(sink.records[0] + ";", c.record) << c.layout;
  }
}

TEST(FormattedIo, RunTimeCountOffsets) {
  const Layout layout = Layout::parse("(<NL-1>I2)");
  const OutItem items[] = {out(std::int32_t{1}), out(std::int32_t{2})};
  RecordCollector sink;
  // Counts are found by name, not by place: the first entry would give 0 - 1 = -1, while NL gives
  // 3 - 1 = 2 fields.
  const RepeatCount nl3[] = {{"OTHER", 0}, {"NL", 3}};
  EXPECT_EQ(formatted_write(sink, layout, items, nl3), IoStatus::Ok);
  const RepeatCount nl1[] = {{"NL", 1}};
  // 1 - 1 = 0 copies is an error even when there is no item to write, and an empty record is still
  // put out.
  EXPECT_EQ(formatted_write(sink, layout, {}, nl1), IoStatus::RepeatCountError);
  ASSERT_EQ(sink.records.size(), 2U);
  EXPECT_EQ(sink.records[0] + ";", " 1 2;");
  EXPECT_EQ(sink.records[1] + ";", ";");
}

TEST(FormattedRead, RunTimeCountBelowOne) {
  const RepeatCount nl0[] = {{"NL", 0}};
  {
    MemoryRecords source({"2024-01-19 13:00      12.346", "next"});
    FixedText<19> date_time;
    const InItem items[] = {in(date_time), in(std::span<float>())};
    EXPECT_EQ(formatted_read(source, table_row(), items, nl0), IoStatus::RepeatCountError);
    // The label stands before the field without copies, so it is stored in spite of the error
    // status.
    EXPECT_EQ(std::string(date_time.view()) + ";", "2024-01-19 13:00   ;");
    EXPECT_EQ(source.consumed(), 1U);
  }
  {
    // A pass over the layout that takes no item ends the read.
    MemoryRecords source({"  1.0", "  2.0", "  3.0"});
    std::array<float, 2> flow{7.0F, 7.0F};
    const InItem items[] = {in(std::span<float>(flow))};
    EXPECT_EQ(formatted_read(source, Layout::parse("(<NL>F5.1)"), items, nl0), IoStatus::RepeatCountError);
    EXPECT_EQ(flow, (std::array<float, 2>{7.0F, 7.0F}));
    // Two items are still waiting, yet just one record is taken; going on would use up the source
    // without storing a value.
    EXPECT_EQ(source.consumed(), 1U);
  }
}

TEST(FormattedIo, LayoutThatTakesNoItemEndsAfterOnePass) {
  const RepeatCount nl0[] = {{"NL", 0}};
  const OutItem items[] = {out(1.0F), out(2.0F)};
  RecordCollector sink;
  EXPECT_EQ(formatted_write(sink, Layout::parse(R"(("x",<NL>F5.1))"), items, nl0), IoStatus::RepeatCountError);
  // The numbers are not written here either, but without a bad count the status is Ok. Ok
  // therefore does not tell a caller that every item was used.
  EXPECT_EQ(formatted_write(sink, Layout::parse(R"(("only text"))"), items), IoStatus::Ok);
  ASSERT_EQ(sink.records.size(), 2U);
  EXPECT_EQ(sink.records[0] + ";", "x;");
  EXPECT_EQ(sink.records[1] + ";", "only text;");

  MemoryRecords source({"abc", "def"});
  std::int32_t v = 9;
  const InItem in_items[] = {in(v)};
  // Reading follows the same rule: one record is taken, v keeps its 9, and the status is Ok.
  EXPECT_EQ(formatted_read(source, Layout::parse(R"(("abc"))"), in_items), IoStatus::Ok);
  EXPECT_EQ(v, 9);
  EXPECT_EQ(source.consumed(), 1U);
}

TEST(FormattedIo, MissingRunTimeCountIsAProgrammingError) {
  const OutItem items[] = {out(1.0F)};
  // Names have to match in full, so NLX does not serve for NL.
  const RepeatCount other[] = {{"NLX", 1}};
  RecordCollector sink;
  // A count that was not passed throws, while a count below one comes back as RepeatCountError.
  EXPECT_THROW((void)formatted_write(sink, Layout::parse("(<NL>F5.1)"), items, other), std::logic_error);
  MemoryRecords source({"  1.0"});
  float v = 0.0F;
  const InItem in_items[] = {in(v)};
  EXPECT_THROW((void)formatted_read(source, Layout::parse("(<NL>F5.1)"), in_items), std::logic_error);
}

// ---- a field that does not fit its item ---------------------------------

TEST(FormattedIo, FieldOfTheWrongKindIsAConversionError) {
  MemoryRecords source({"  12  34"});
  std::int32_t a = 9;
  FixedText<4> b("old");
  const InItem in_items[] = {in(a), in(b)};
  EXPECT_EQ(formatted_read(source, Layout::parse("(I4,I4)"), in_items), IoStatus::ConversionError);
  EXPECT_EQ(a, 12);
  // The item keeps its old text. That differs from a field of the right kind with bad characters,
  // which sets its number to 0.
  EXPECT_EQ(std::string(b.view()) + ";", "old ;");

  const OutItem out_items[] = {out(std::int32_t{12}), out(1.5F), out(std::int32_t{3})};
  RecordCollector sink;
  EXPECT_EQ(formatted_write(sink, Layout::parse("(I4,I4,I4)"), out_items), IoStatus::ConversionError);
  ASSERT_EQ(sink.records.size(), 1U);
  // The write ends at the real item: the first field stays in the record, and the 3 is not tried
  // although I4 would suit it.
  EXPECT_EQ(sink.records[0] + ";", "  12;");
}

// Every field against every kind of item: the field of the item's own kind
// reads and writes it; any other field ends the read and the write with
// ConversionError, the item untouched and nothing written.
TEST(FormattedIo, EachFieldTakesItsOwnKindOfItemOnly) {
  struct Case {
    std::string_view layout;
    ItemKind item;
    std::string_view record;      // read into the item
    IoStatus status;              // of the read and of the write
    std::string_view after_read;  // text|integer|real
    std::string_view written;     // the record the write leaves
  };
  const Case cases[] = {
      {"(A4)", ItemKind::Text, "ab12", IoStatus::Ok, "ab12|7|2.5", "ab12"},
      {"(A4)", ItemKind::Integer, "  12", IoStatus::ConversionError, "xyzw|7|2.5", ""},
      {"(A4)", ItemKind::Real, " 1.5", IoStatus::ConversionError, "xyzw|7|2.5", ""},
      {"(I4)", ItemKind::Text, "ab12", IoStatus::ConversionError, "xyzw|7|2.5", ""},
      {"(I4)", ItemKind::Integer, "  12", IoStatus::Ok, "xyzw|12|2.5", "  12"},
      {"(I4)", ItemKind::Real, " 1.5", IoStatus::ConversionError, "xyzw|7|2.5", ""},
      {"(F4.1)", ItemKind::Text, "ab12", IoStatus::ConversionError, "xyzw|7|2.5", ""},
      {"(F4.1)", ItemKind::Integer, "  12", IoStatus::ConversionError, "xyzw|7|2.5", ""},
      {"(F4.1)", ItemKind::Real, " 1.5", IoStatus::Ok, "xyzw|7|1.5", " 1.5"},
  };
  for (const Case& c : cases) {
    const Layout layout = Layout::parse(c.layout);
    FixedText<4> text("xyzw");
    std::int32_t integer = 7;
    float real = 2.5F;
    const InItem in_item = c.item == ItemKind::Text ? in(text) : c.item == ItemKind::Integer ? in(integer) : in(real);
    MemoryRecords source({std::string(c.record)});
    EXPECT_EQ(formatted_read(source, layout, std::span(&in_item, 1)), c.status) << c.layout;
    std::ostringstream state;
    // All three variables are printed, so a value stored into one that was not in the item list
    // would show too.
    state << text.view() << '|' << integer << '|' << real;
    EXPECT_EQ(state.str(), c.after_read) << c.layout;

    const FixedText<4> shown("ab12");
    const OutItem out_item = c.item == ItemKind::Text      ? out(shown)
                             : c.item == ItemKind::Integer ? out(std::int32_t{12})
                                                           : out(1.5F);
    RecordCollector sink;
    EXPECT_EQ(formatted_write(sink, layout, std::span(&out_item, 1)), c.status) << c.layout;
    // A write that fails at its first field still leaves one record, an empty one, so the count is
    // 1 for all nine cases.
    ASSERT_EQ(sink.records.size(), 1U) << c.layout;
    EXPECT_EQ(sink.records[0], c.written) << c.layout;
  }
}

}  // namespace
}  // namespace kestrune

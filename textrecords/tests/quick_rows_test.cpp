// SPDX-License-Identifier: Apache-2.0
// Whole rows on the quick road against the layout walk they shortcut, and
// the lenient mode of the walk.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "textrecords/edit_output.h"
#include "textrecords/fixed_text.h"
#include "textrecords/formatted_io.h"
#include "textrecords/short_decimal.h"
#include "textrecords/tests/memory_records.h"

namespace kestrune {
namespace {

// Parsed once, on first use, and shared by the tests here. The number of F12.3 fields is not part
// of the layout: each read supplies it as the repeat count "NL", so one layout serves rows of
// differing lengths.
const Layout& table_row() {
  static const Layout layout = Layout::parse("(A16,<NL>F12.3)");
  return layout;
}

// A row as the system writes it, with now and then a damaged field.
std::string random_row(std::mt19937& gen, std::size_t nl, bool damage) {
  // Sixteen characters, just what A16 covers, so field i starts at 16 + 12 * i; the damage below
  // relies on this to spare the label.
  std::string row = "2024-03-05 17:00";
  std::uniform_int_distribution<int> cents(-99'999'999, 99'999'999);
  for (std::size_t i = 0; i < nl; ++i) {
    char cell[32];
    // The random divisor spreads the magnitudes, so fields come with few and with many leading
    // blanks. For example v = -1234567 prints as "   -1234.567". The largest magnitude,
    // -99999.999, takes ten characters, so no cell outgrows its twelve.
    const int v = cents(gen) / static_cast<int>(1 + gen() % 10000);
    std::snprintf(cell, sizeof cell, "%12.3f", v / 1000.0);
    row += cell;
  }
  // Without fields row.size() - 16 would be zero and the remainder below undefined, hence the test
  // of nl. Both length changes can hit the same row: the length is then right again, but the last
  // decimal has become a blank.
  if (damage && nl > 0) {
    const char odd[] = {' ', ',', 'x', '.', '-', '+', 'E', '1'};
    row[16 + gen() % (row.size() - 16)] = odd[gen() % sizeof odd];
    if (gen() % 4 == 0) row.pop_back();
    if (gen() % 4 == 0) row += ' ';
  }
  return row;
}

TEST(PlainRow, AgreesWithTheLayoutWalk) {
  std::mt19937 gen(5);
  int quick_rows = 0;
  for (int n = 0; n < 20000; ++n) {
    const std::size_t nl = gen() % 12;
    const std::string record = random_row(gen, nl, n % 3 == 0);
    FixedText<19> quick_label, walk_label;
    // Both sides start from the same 47.0, so an element that only one of the two roads writes
    // shows up as a difference.
    std::vector<float> quick(nl, 47.0F), walk(nl, 47.0F);
    // The label is 16 characters in the record but 19 in memory. A refusal is no failure here,
    // since such a row is left to the walk; only accepted rows are compared.
    if (!read_plain_row(record, 16, quick_label.data(), 19, 12, 3, quick)) continue;
    ++quick_rows;
    MemoryRecords source({record}, false);
    const InItem items[] = {in(walk_label), in(std::span<float>(walk))};
    const RepeatCount counts[] = {{"NL", static_cast<std::int32_t>(nl)}};
    const IoStatus s = formatted_read(source, table_row(), items, counts);
    // With nl = 0 the walk may report RepeatCountError for the empty group. The labels are
    // compared even then, so the walk must have stored its label before it stops.
    ASSERT_TRUE(s == IoStatus::Ok || (nl == 0 && s == IoStatus::RepeatCountError)) << record;
    ASSERT_EQ(quick_label.view(), walk_label.view()) << record;
    for (std::size_t i = 0; i < nl; ++i) {
      // Comparing bits rather than values also tells -0.0 from 0.0.
      ASSERT_EQ(std::bit_cast<std::uint32_t>(quick[i]), std::bit_cast<std::uint32_t>(walk[i])) << record << " #" << i;
    }
  }
  // Keeps the test from passing because nearly every row was refused. Of the 20000 rows 6667 go
  // through the damage step, which leaves 13333 undamaged ones, well above this bound.
  EXPECT_GT(quick_rows, 10000);
}

// Rows of single F12.3 fields, every character of the whole part drawn
// from digits, blanks, signs and odd characters: whatever the quick road
// takes, it takes as the walk does, and it takes every plain field.
TEST(PlainRow, EveryShapeOfTheWholePartAgreesWithTheWalk) {
  std::mt19937 gen(23);
  const char pool[] = "0123456789 -+x.\t";
  for (int n = 0; n < 300000; ++n) {
    std::string field(12, ' ');
    const bool plain = n % 2 == 0;
    if (plain) {
      // The digits end at index 7, just before the period. With three digits they fill 5 to 7 and
      // a minus sign may go to 4; with eight there is no room for a sign, and 7 - digits would
      // wrap around.
      const auto digits = 1 + gen() % 8;
      for (std::size_t i = 8 - digits; i < 8; ++i) field[i] = static_cast<char>('0' + gen() % 10);
      if (digits < 8 && gen() % 2 == 0) field[7 - digits] = '-';
    } else {
      // The - 1 leaves out the terminating null of the literal.
      for (std::size_t i = 0; i < 8; ++i) field[i] = pool[gen() % (sizeof pool - 1)];
    }
    // An odd field loses its period one time in eight, which brings in fields whose decimals would
    // be implied.
    field[8] = plain || gen() % 8 != 0 ? '.' : '5';
    for (std::size_t i = 9; i < 12; ++i)
      field[i] = plain || gen() % 16 != 0 ? static_cast<char>('0' + gen() % 10) : ' ';
    const std::string record = "2024-03-05 17:00" + field;
    FixedText<19> quick_label, walk_label;
    float quick = 47.0F, walk = 47.0F;
    const bool taken = read_plain_row(record, 16, quick_label.data(), 19, 12, 3, std::span<float>(&quick, 1));
    if (plain && !taken) {
      // Only a tie the double may have made is refused.
      const std::size_t first = field.find_first_not_of(' ');
      // The blanks are skipped first, because the number handed to short_decimal starts at its
      // sign or first digit. A result of 0 shows that the conversion itself could not decide, so
      // the refusal was not about the shape of the field.
      float v = 0.0F;
      ASSERT_EQ(short_decimal(field.data() + first, field.data() + field.size(), v), 0U) << record;
    }
    if (!taken) continue;
    MemoryRecords source({record}, false);
    const InItem items[] = {in(walk_label), in(walk)};
    const RepeatCount one[] = {{"NL", 1}};
    ASSERT_EQ(formatted_read(source, table_row(), items, one), IoStatus::Ok) << record;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(quick), std::bit_cast<std::uint32_t>(walk)) << record;
  }
}

// One unsuitable field is enough to refuse the whole row, even when its neighbours are plain.
// Three values call for exactly 16 + 3 * 12 = 52 characters, so a row that is shorter or longer is
// refused too.
TEST(PlainRow, LeavesEveryOtherRowToTheWalk) {
  const std::string stamp = "2024-01-19 13:00";
  const std::string odd[] = {
      stamp + "      12.346    -999.000",            // short by a field
      stamp + "      12.346    -999.000       0.5",  // short by two characters
      stamp + "      12.346    -999.000       0.500 ",
      stamp + "       12346    -999.000       0.500",  // implied decimals
      stamp + "     1 2.346    -999.000       0.500",  // an embedded blank
      stamp + "      12.346    -999.000      0.500,",
      stamp + "      12.3E6    -999.000       0.500",
      stamp + "         NaN    -999.000       0.500",
      stamp + "************    -999.000       0.500",
      stamp + "    -  2.346    -999.000       0.500",
      stamp + "    12.346      -999.000       0.500",  // trailing blanks
  };
  for (const std::string& record : odd) {
    FixedText<19> label;
    float values[3];
    EXPECT_FALSE(read_plain_row(record, 16, label.data(), 19, 12, 3, values)) << record;
  }
  FixedText<19> label;
  float values[3];
  // The well-formed counterpart of the rows above, showing that they are refused for their
  // oddities and not for the arguments. The 16 label characters are padded with three blanks to
  // fill the 19.
  ASSERT_TRUE(read_plain_row(stamp + "      12.346    -999.000       0.500", 16, label.data(), 19, 12, 3, values));
  EXPECT_EQ(label.view(), "2024-01-19 13:00   ");
  EXPECT_EQ(values[0], 12.346F);
  EXPECT_EQ(values[1], -999.0F);
  EXPECT_EQ(values[2], 0.5F);
}

TEST(FormattedWrite, RunsOfRealsAreTheFieldsOneByOne) {
  std::mt19937 gen(17);
  std::vector<float> values;
  // Raw bit patterns reach subnormals, infinities and NaNs as well as ordinary numbers, so quick
  // and general fields come mixed within one run.
  for (int i = 0; i < 5000; ++i) values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(gen())));
  values.push_back(std::numeric_limits<float>::quiet_NaN());
  values.push_back(-std::numeric_limits<float>::infinity());
  // Too wide for F12.3: nine digits, the period and three decimals need thirteen characters.
  values.push_back(123456789.0F);
  values.push_back(-0.0F);
  // A4 and A16 are both narrower than the 19-character label, so the expected text below takes
  // only its leading characters.
  for (const char* notation : {"(A16,<NL>F12.3)", "(A16,<NL>F9.1)", "(A4,<NL>F40.12)"}) {
    const Layout layout = Layout::parse(notation);
    const FixedText<19> label("2024-01-19 13:00:00");
    const OutItem items[] = {out(label), out(std::span<const float>(values))};
    const RepeatCount counts[] = {{"NL", static_cast<std::int32_t>(values.size())}};
    RecordCollector sink;
    ASSERT_EQ(formatted_write(sink, layout, items, counts), IoStatus::Ok);
    ASSERT_EQ(sink.records.size(), 1U);
    // Width and decimals come from the parsed layout, so the expected record follows whichever
    // notation is being tried.
    const LayoutElement& f = layout.elements()[1];
    std::string one_by_one(label.view().substr(0, layout.elements()[0].width));
    for (const float v : values) write_real_field_general(one_by_one, v, f.width, f.digits);
    EXPECT_EQ(sink.records[0], one_by_one) << notation;
  }
}

// A record, the three values it must yield, and how many of its fields count as unreadable. Fields
// missing from the record are not in that count.
struct LenientCase {
  std::string record;
  std::vector<float> values;
  std::size_t unreadable;
};

TEST(FormattedRead, LenientRealsTakeTheSubstitute) {
  const std::string stamp = "2024-01-19 13:00";
  // A field cut off by the end of the record is still read: "       2.5" has ten of its twelve
  // characters and gives 2.5. In the comma case the first field ends after seven characters, and
  // the next one starts right behind the comma.
  const LenientCase cases[] = {
      {stamp + "      12.346    -999.000       0.500", {12.346F, -999.0F, 0.5F}, 0},
      // Fields wholly beyond the record take the substitute without counting;
      // a field partly there is read (its missing characters are blanks).
      {stamp + "      12.346", {12.346F, -1.0F, -1.0F}, 0},
      {stamp + "      12.346       2.5", {12.346F, 2.5F, -1.0F}, 0},
      {stamp + "      12.346          ", {12.346F, 0.0F, -1.0F}, 0},
      {stamp, {-1.0F, -1.0F, -1.0F}, 0},
      // A field that cannot be read takes the substitute and the walk goes on.
      {stamp + "      12.3x6    -999.000       0.500", {-1.0F, -999.0F, 0.5F}, 1},
      {stamp + "      12.3x6    -9x9.000       0.5.0", {-1.0F, -1.0F, -1.0F}, 3},
      // A comma still ends a field early.
      {stamp + "   1.5,2.5,         3.5", {1.5F, 2.5F, 3.5F}, 0},
  };
  for (const LenientCase& c : cases) {
    FixedText<19> label;
    // 47.0 differs from the substitute -1.0, so an element left untouched cannot pass for a
    // substituted one.
    std::vector<float> values(3, 47.0F);
    MemoryRecords source({c.record}, false);
    const InItem items[] = {in(label), in(std::span<float>(values))};
    const RepeatCount counts[] = {{"NL", 3}};
    // Made anew for each case, because the read reports its count of unreadable fields in this
    // object.
    LenientReals lenient{-1.0F};
    // The status stays Ok even when all three fields are unreadable; only the count tells the
    // caller.
    EXPECT_EQ(formatted_read(source, table_row(), items, counts, &lenient), IoStatus::Ok) << c.record;
    EXPECT_EQ(values, c.values) << c.record;
    EXPECT_EQ(lenient.unreadable, c.unreadable) << c.record;
    EXPECT_EQ(label.view(), "2024-01-19 13:00   ") << c.record;
  }
}

}  // namespace
}  // namespace kestrune

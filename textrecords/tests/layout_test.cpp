// SPDX-License-Identifier: Apache-2.0
#include "textrecords/layout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrune {
namespace {

// Writes the parsed elements back in a canonical form, one per blank:
// "9A12", "<NL+1>A10", "A0" for a plain A, "I4.-1" for an Iw, "'text'".
std::string describe(const Layout& layout) {
  std::string s;
  for (const LayoutElement& e : layout.elements()) {
    if (!s.empty()) s += ' ';
    // A run-time count is shown in place of the fixed repeat, and a repeat of 1 is left out, as in
    // "A12".
    if (!e.count_name.empty()) {
      // to_string writes the minus sign itself, so only offsets from 0 up need a plus: <NL> comes
      // out as <NL+0>, and <NL-2> stays as it is.
      s += '<' + e.count_name + (e.count_offset < 0 ? "" : "+") + std::to_string(e.count_offset) + '>';
    } else if (e.repeat != 1) {
      s += std::to_string(e.repeat);
    }
    switch (e.kind) {
      case FieldKind::Text:
        s += 'A' + std::to_string(e.width);
        break;
      case FieldKind::Integer:
        s += 'I' + std::to_string(e.width) + '.' + std::to_string(e.digits);
        break;
      case FieldKind::Real:
        s += 'F' + std::to_string(e.width) + '.' + std::to_string(e.digits);
        break;
      case FieldKind::Literal:
        s += '\'' + e.literal + '\'';
        break;
    }
  }
  return s + ';';
}

TEST(Layout, ParsesTheNotation) {
  struct Case {
    std::string_view notation, elements;
  };
  // Blanks between the parts are dropped and small letters are accepted. Inside a literal a
  // doubled quote stands for one, so 'it''s' holds it's, and parentheses, commas and <NL> are
  // plain text there.
  const Case cases[] = {
      {"(A12,A60)", "A12 A60;"},
      {"(I4)", "I4.-1;"},
      {"(I4,A13)", "I4.-1 A13;"},
      {"(<NL+1>A10)", "<NL+1>A10;"},
      {"(A16,<NL>A12)", "A16 <NL+0>A12;"},
      {"(A16,<NL>F12.3)", "A16 <NL+0>F12.3;"},
      {"(A2048)", "A2048;"},
      {"(9A12)", "9A12;"},
      {R"((I4.4,"-",I2.2,"-",I2.2," ",I2.2,":00:00"))", "I4.4 '-' I2.2 '-' I2.2 ' ' I2.2 ':00:00';"},
      {"(A)", "A0;"},
      {"(F5.0,I3.0)", "F5.0 I3.0;"},
      {"(<NL-2>I3,<COUNT_2+10>F8.2)", "<NL-2>I3.-1 <COUNT_2+10>F8.2;"},
      {"  ( A12 , 2 I3 ,< NL + 1 >A10 )  ", "A12 2I3.-1 <NL+1>A10;"},
      {"(a3,i2.1,f4.1)", "A3 I2.1 F4.1;"},
      {R"(('it''s',"say ""hi""",'',"a'b"))", "'it's' 'say \"hi\"' '' 'a'b';"},
      {R"x(("(A12, <NL>)"))x", "'(A12, <NL>)';"},
      {"()", ";"},
  };
  for (const Case& c : cases) {
    const Layout layout = Layout::parse(c.notation);
    EXPECT_EQ(describe(layout), c.elements) << c.notation;
    // notation() gives back the text as it was passed in, with its blanks and small letters, not
    // the canonical form.
    EXPECT_EQ(layout.notation(), c.notation);
  }
}

TEST(Layout, FieldsOtherThanLiteralsAreData) {
  const Layout layout = Layout::parse(R"((A1,"x",I2,F3.1))");
  const auto e = layout.elements();
  // The size is asserted first because the lines below index up to e[3].
  ASSERT_EQ(e.size(), 4U);
  EXPECT_TRUE(e[0].is_data());
  EXPECT_FALSE(e[1].is_data());
  EXPECT_TRUE(e[2].is_data());
  EXPECT_TRUE(e[3].is_data());
}

TEST(Layout, RejectsNotationItDoesNotKnow) {
  // Many of these are one step away from an accepted form. Blanks may stand between a count and
  // its field, as in "2 I3", but not within a field, as in "(I 4)" or "(F1 2.3)". "(I2.3)" wants
  // three digits in two characters, and 3000000000 is more than a signed 32-bit integer can hold.
  const std::string_view bad[] = {
      "",           "A12",      "(A12",           "A12)",          "(A12,)",    "(,A12)",    "(A12 A13)",
      "(A12,,A13)", "(X5)",     "(5X)",           "(A12,/)",       "((A12))",   "(2(A12))",  "(I)",
      "(I0)",       "(A0)",     "(F12)",          "(F12.)",        "(F.3)",     "(I2.3)",    "(I4.)",
      "(0A12)",     "(3'x')",   "(<NL>'x')",      "(<>A1)",        "(<1NL>A1)", "(<NL+>A1)", "(<NL*2>A1)",
      "(<NL>)",     "(<NL A1)", "(2<NL>A1)",      "('abc)",        "(\"abc')",  "(A12))",    "(A12)x",
      "(F1 2.3)",   "(I 4)",    "(3000000000A1)", "(A3000000000)", "(E12.3)",   "(L1)",
  };
  for (std::string_view notation : bad) {
    EXPECT_THROW(Layout::parse(notation), std::invalid_argument) << notation;
  }
}

}  // namespace
}  // namespace kestrune

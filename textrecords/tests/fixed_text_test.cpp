// SPDX-License-Identifier: Apache-2.0
#include "textrecords/fixed_text.h"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// Checks text of a fixed length: construction pads with blanks or cuts, comparison disregards
// trailing blanks but not leading ones, and substrings are named by their first and last position,
// both included.
TEST(FixedText, PadsWithBlanksAndCutsToLength) {
  EXPECT_EQ(FixedText<6>("ab").view(), "ab    ");
  EXPECT_EQ(FixedText<4>("River").view(), "Rive");
  EXPECT_EQ(FixedText<3>().view(), "   ");
}

TEST(FixedText, ComparesByTheBlankPaddingRule) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {"AB01", "AB01        ", true}, {"AB  ", "AB", true}, {"ABCD", "ABCDE", false},        {" AB", "AB ", false},
      {"ab01", "AB01", false},        {"", "    ", true},   {"AB01", "AB01       x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_equal(c.a, c.b), c.equal) << c.a << ';' << c.b << ';';
    // Both orders are tried, so the shorter text may stand on either side.
    EXPECT_EQ(text_equal(c.b, c.a), c.equal) << c.b << ';' << c.a << ';';
  }
  EXPECT_TRUE(FixedText<4>("AB01") == FixedText<12>("AB01"));
}

TEST(FixedText, SubstringsCountFromOne) {
  const FixedText<19> t("2024-01-19 13:00:00");
  EXPECT_EQ(t.sub(1, 4), "2024");
  EXPECT_EQ(t.sub(6, 7), "01");
  EXPECT_EQ(t.sub(12, 13), "13");
  // The end is clamped: 40 lies past the 19 characters, so the whole text comes back.
  EXPECT_EQ(t.sub(1, 40), t.view());
  EXPECT_EQ(trim_blanks("  a b  "), "a b");
}

}  // namespace
}  // namespace kestrune

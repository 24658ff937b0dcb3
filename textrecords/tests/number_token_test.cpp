// SPDX-License-Identifier: Apache-2.0
#include "textrecords/number_token.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace kestrune {
namespace {

constexpr std::int32_t int_sentinel = 4711;
constexpr float real_sentinel = 47.11F;
constexpr float infinity = std::numeric_limits<float>::infinity();

TEST(NumberToken, TokensBreakingTheCharacterRulesLeaveEitherItemUnchanged) {
  const std::string_view tokens[] = {
      "12a",  "5:",  "1.2.3", "--5", "5-", ".",   "+",   "-",    "",      "E5",      "1E5E3",
      "1-E5", "+-1", "1e+",   "*5",  "5*", "1,5", "1 5", "0x10", "12.5%", "1.5D-3-", "-.E1",
  };
  for (const std::string_view t : tokens) {
    std::int32_t i = int_sentinel;
    float r = real_sentinel;
    EXPECT_EQ(token_to_integer(t, i), IoStatus::SyntaxError) << t << ';';
    EXPECT_EQ(i, int_sentinel) << t << ';';
    EXPECT_EQ(token_to_real(t, r), IoStatus::SyntaxError) << t << ';';
    EXPECT_EQ(r, real_sentinel) << t << ';';
  }
}

TEST(NumberToken, WordsAreForRealItemsOnly) {
  // An I or N opens the INF/NAN form only for a real item; for an integer
  // item the letter is refused like any other.
  const std::string_view words[] = {"INF", "-Infinity", "NaN", "nan(1)", "Names:", "NONE", "n"};
  for (const std::string_view t : words) {
    std::int32_t i = int_sentinel;
    EXPECT_EQ(token_to_integer(t, i), IoStatus::SyntaxError) << t << ';';
    EXPECT_EQ(i, int_sentinel) << t << ';';
  }
}

TEST(NumberToken, IntegerItems) {
  struct Case {
    std::string_view token;
    IoStatus status;
    std::int32_t value;  // what the item holds afterwards
  };
  const Case cases[] = {
      {"2024", IoStatus::Ok, 2024},
      {"07", IoStatus::Ok, 7},
      {"-3", IoStatus::Ok, -3},
      {"+15", IoStatus::Ok, 15},
      {"-0", IoStatus::Ok, 0},
      {"2147483647", IoStatus::Ok, 2147483647},
      {"-2147483648", IoStatus::Ok, -2147483647 - 1},
      {"000000000000000000012", IoStatus::Ok, 12},
      // a period or exponent letter: converted as a number, truncated toward zero
      {"2.9", IoStatus::Ok, 2},
      {"-2.9", IoStatus::Ok, -2},
      {"-0.5", IoStatus::Ok, 0},
      {"1E3", IoStatus::Ok, 1000},
      {"1d2", IoStatus::Ok, 100},
      {"1q1", IoStatus::Ok, 10},
      {"1.E1", IoStatus::Ok, 10},
      {".5E1", IoStatus::Ok, 5},
      {"12.", IoStatus::Ok, 12},
      {"1.5+3", IoStatus::Ok, 1500},
      {"1.5-3", IoStatus::Ok, 0},
      {"2147483647.9", IoStatus::Ok, 2147483647},
      {"-2147483648.9", IoStatus::Ok, -2147483647 - 1},
      // a plain whole number out of range, or not of the plain form: 0
      {"2147483648", IoStatus::ConversionError, 0},
      {"-2147483649", IoStatus::ConversionError, 0},
      {"99999999999999999999999", IoStatus::ConversionError, 0},
      {"20-4", IoStatus::ConversionError, 0},
      {"1+", IoStatus::SyntaxError, int_sentinel},
      // with a period or exponent letter but not one number: unchanged
      {"1E5.5", IoStatus::ConversionError, int_sentinel},
      {"1E", IoStatus::ConversionError, int_sentinel},
      {"2024-01.5", IoStatus::ConversionError, int_sentinel},
      {"1.5-3-4", IoStatus::ConversionError, int_sentinel},
      // truncated value out of range: 0
      {"2147483648.0", IoStatus::ConversionError, 0},
      {"-3E9", IoStatus::ConversionError, 0},
      {"1E400", IoStatus::ConversionError, 0},
  };
  for (const Case& c : cases) {
    std::int32_t item = int_sentinel;
    EXPECT_EQ(token_to_integer(c.token, item), c.status) << c.token << ';';
    EXPECT_EQ(item, c.value) << c.token << ';';
  }
}

TEST(NumberToken, RealItems) {
  struct Case {
    std::string_view token;
    IoStatus status;
    float value;  // what the item holds afterwards
  };
  const Case cases[] = {
      {"12", IoStatus::Ok, 12.0F},
      {"-999", IoStatus::Ok, -999.0F},
      {"-999.000", IoStatus::Ok, -999.0F},
      {"1.25E2", IoStatus::Ok, 125.0F},
      {".5", IoStatus::Ok, 0.5F},
      {"5.", IoStatus::Ok, 5.0F},
      {"+.25", IoStatus::Ok, 0.25F},
      {"1D-3", IoStatus::Ok, 0.001F},
      {"1.5-3", IoStatus::Ok, 1.5E-3F},
      {"1.5+3", IoStatus::Ok, 1500.0F},
      {"2.5q+1", IoStatus::Ok, 25.0F},
      {"1e-50", IoStatus::Ok, 0.0F},
      {"0.1", IoStatus::Ok, 0.1F},
      {"12.345", IoStatus::Ok, 12.345F},
      {"3.4028235E38", IoStatus::Ok, std::numeric_limits<float>::max()},
      {"1.4E-45", IoStatus::Ok, std::numeric_limits<float>::denorm_min()},
      {"INF", IoStatus::Ok, infinity},
      {"-inf", IoStatus::Ok, -infinity},
      {"+Infinity", IoStatus::Ok, infinity},
      // passes the character rules but is not one number: 0.0
      {"2024-01-19", IoStatus::ConversionError, 0.0F},
      {"1E5.5", IoStatus::ConversionError, 0.0F},
      {"NONE", IoStatus::ConversionError, 0.0F},
      {"Names:", IoStatus::ConversionError, 0.0F},
      {"INFINITE", IoStatus::ConversionError, 0.0F},
      {"NAN(", IoStatus::ConversionError, 0.0F},
      {"NAN(x)5", IoStatus::ConversionError, 0.0F},
      {"1E", IoStatus::ConversionError, 0.0F},
      // too large: infinity with the sign, and an error
      {"1E39", IoStatus::ConversionError, infinity},
      {"-3.5E38", IoStatus::ConversionError, -infinity},
      {"1E99999999999999999999", IoStatus::ConversionError, infinity},
      // refused characters leave the item
      {"12a", IoStatus::SyntaxError, real_sentinel},
      {"NAN(x)y", IoStatus::SyntaxError, real_sentinel},
      {"1NAN", IoStatus::SyntaxError, real_sentinel},
  };
  for (const Case& c : cases) {
    float item = real_sentinel;
    EXPECT_EQ(token_to_real(c.token, item), c.status) << c.token << ';';
    EXPECT_EQ(item, c.value) << c.token << ';';
  }
}

TEST(NumberToken, NotANumberForms) {
  for (const std::string_view t : {"NaN", "nan", "NAN()", "NaN(0x7fc00001)", "-nan"}) {
    float item = real_sentinel;
    EXPECT_EQ(token_to_real(t, item), IoStatus::Ok) << t << ';';
    EXPECT_TRUE(std::isnan(item)) << t << ';';
  }
}

TEST(NumberToken, ZeroKeepsItsSign) {
  float item = real_sentinel;
  EXPECT_EQ(token_to_real("-0.000", item), IoStatus::Ok);
  EXPECT_EQ(item, 0.0F);
  EXPECT_TRUE(std::signbit(item));
}

TEST(NumberToken, LongMantissasRoundOnTheirWholeValue) {
  // 16777217 lies exactly halfway between the floats 16777216 and 16777218.
  // A tie goes to the even one; any digit after it, however far out, decides
  // upward.  Far more digits than are kept when converting.
  const std::string zeros(1000, '0');
  const auto real = [](const std::string& t) {
    float item = real_sentinel;
    EXPECT_EQ(token_to_real(t, item), IoStatus::Ok) << t.substr(0, 40);
    return item;
  };
  EXPECT_EQ(real("16777217." + zeros), 16777216.0F);
  EXPECT_EQ(real("16777217." + zeros + "1"), 16777218.0F);
  EXPECT_EQ(real("-16777217." + zeros + "1"), -16777218.0F);
  // The same tie with the extra digit in the whole part, scaled back down.
  EXPECT_EQ(real("16777217" + zeros + "E-1000"), 16777216.0F);
  EXPECT_EQ(real("16777217" + zeros + "1E-1001"), 16777218.0F);
  // Leading zeros, before and after the period, carry no digits.
  EXPECT_EQ(real(zeros + "2.5"), 2.5F);
  EXPECT_EQ(real("0." + zeros + "125E1002"), 12.5F);
  EXPECT_EQ(real(zeros + "." + zeros), 0.0F);
}

// Every form a writer might give a float: shortest, fixed, nine significant
// digits, and with other exponent letters.
TEST(NumberToken, RealsRoundTrip) {
  std::mt19937 gen(20240119);
  std::uniform_int_distribution<std::uint32_t> bits;
  const auto check = [](float want, std::string_view text) {
    float item = real_sentinel;
    ASSERT_EQ(token_to_real(text, item), IoStatus::Ok) << text;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(item), std::bit_cast<std::uint32_t>(want)) << text;
  };
  char buf[128];
  for (int n = 0; n < 100000; ++n) {
    const float f = std::bit_cast<float>(bits(gen));
    if (!std::isfinite(f)) continue;
    char* end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    check(f, {buf, static_cast<std::size_t>(end - buf)});
    end = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed).ptr;
    check(f, {buf, static_cast<std::size_t>(end - buf)});
    const int len = std::snprintf(buf, sizeof buf, "%.8E", static_cast<double>(f));
    std::string text(buf, static_cast<std::size_t>(len));
    check(f, text);
    text[text.find('E')] = (n % 2 == 0) ? 'd' : 'Q';
    check(f, text);
    text.erase(text.find_first_of("dQ"), 1);  // 1.23456789-05: the sign opens the exponent
    check(f, text);
  }
}

// Short plain tokens (12.345) take a quicker road than the rest; a token
// with an exponent takes the general one.  Both must give the same float.
bool short_token_agrees(std::uint32_t whole, std::size_t scale, bool negative) {
  std::string digits = std::to_string(whole);
  if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
  const std::size_t point = digits.size() - scale;
  const std::string token = (negative ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point);
  float quick = real_sentinel, general = real_sentinel;
  const bool ok = token_to_real(token, quick) == IoStatus::Ok && token_to_real(token + "E0", general) == IoStatus::Ok;
  EXPECT_TRUE(ok) << token;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(quick), std::bit_cast<std::uint32_t>(general)) << token;
  return ok && std::bit_cast<std::uint32_t>(quick) == std::bit_cast<std::uint32_t>(general);
}

TEST(NumberToken, ShortTokensAgreeWithTheGeneralConversion) {
  std::mt19937 gen(12345);
  std::uniform_int_distribution<std::uint32_t> wholes(0, (1U << 24) + 10);
  std::uniform_int_distribution<std::size_t> scales(0, 9);
  for (int n = 0; n < 200000; ++n) {
    ASSERT_TRUE(short_token_agrees(wholes(gen), scales(gen), n % 2 == 1));
  }
}

#ifdef KESTRUNE_EXHAUSTIVE
TEST(NumberToken, EveryShortTokenAgreesWithTheGeneralConversion) {
  for (std::size_t scale = 0; scale <= 8; ++scale) {
    for (std::uint32_t whole = 0; whole <= (1U << 24); ++whole) {
      ASSERT_TRUE(short_token_agrees(whole, scale, false));
    }
  }
}
#endif

TEST(NumberToken, IntegersRoundTrip) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<std::int32_t> values(std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max());
  char buf[32];
  for (int n = 0; n < 100000; ++n) {
    const std::int32_t v =
        n < 2 ? (n == 0 ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max())
              : values(gen);
    const std::string digits(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    std::int32_t item = int_sentinel;
    ASSERT_EQ(token_to_integer(digits, item), IoStatus::Ok) << digits;
    ASSERT_EQ(item, v) << digits;
    item = int_sentinel;
    ASSERT_EQ(token_to_integer(digits + ".75", item), IoStatus::Ok) << digits;
    ASSERT_EQ(item, v) << digits;  // truncated toward zero, whatever the sign
    item = int_sentinel;
    ASSERT_EQ(token_to_integer(digits + "0E-1", item), IoStatus::Ok) << digits;
    ASSERT_EQ(item, v) << digits;
  }
}

}  // namespace
}  // namespace kestrune

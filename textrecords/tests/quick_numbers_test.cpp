// SPDX-License-Identifier: Apache-2.0
// The quick roads for plain numbers against the general rules they
// shortcut: every value they give must be the one the general rule gives,
// bit for bit, character for character.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "textrecords/decimal_scan.h"
#include "textrecords/edit_input.h"
#include "textrecords/edit_output.h"
#include "textrecords/real_conversion.h"
#include "textrecords/short_decimal.h"

namespace kestrune {
namespace {

// The general conversion of a whole free-format token.
bool general(const std::string& token, float& value, int implied = 0) {
  DigitBuffer buffer;
  DecimalRules rules = DecimalRules::free_format();
  rules.implied_decimals = implied;
  const ScannedDecimal s = scan_decimal(token, rules, buffer);
  return s.kind == ScannedDecimal::Kind::Number && s.length == token.size() && to_float(s.number, value);
}

// A plain number of `digits` digits (leading zeros kept) with `scale` of them
// after the period (none when scale < 0).
std::string plain(std::uint64_t whole, int digits, int scale, bool negative) {
  std::string text = std::to_string(whole);
  if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
  if (scale >= 0) text.insert(text.size() - static_cast<std::size_t>(scale), ".");
  return (negative ? "-" : "") + text;
}

// True when the quick road refuses the text or agrees with the general rule.
::testing::AssertionResult agrees(const std::string& text, int implied = 0) {
  float quick = 47.11F;
  const std::size_t used = short_decimal(text.data(), text.data() + text.size(), quick, implied);
  if (used == 0) {
    if (quick != 47.11F) return ::testing::AssertionFailure() << text << ": refused but written";
    return ::testing::AssertionSuccess();
  }
  float slow = 0.0F;
  if (used != text.size()) return ::testing::AssertionFailure() << text << ": stopped at " << used;
  if (!general(text, slow, implied)) return ::testing::AssertionFailure() << text << ": general rule refuses it";
  if (std::bit_cast<std::uint32_t>(quick) != std::bit_cast<std::uint32_t>(slow)) {
    return ::testing::AssertionFailure() << text << ": quick " << quick << " general " << slow;
  }
  return ::testing::AssertionSuccess();
}

TEST(ShortDecimal, RandomPlainNumbersAgreeWithTheGeneralConversion) {
  std::mt19937_64 gen(2024);
  for (int n = 0; n < 300000; ++n) {
    const int digits = 1 + static_cast<int>(gen() % 15);
    std::uint64_t whole = gen() % 1'000'000'000'000'000ULL;
    std::uint64_t limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    whole %= limit;
    const int scale = static_cast<int>(gen() % static_cast<std::uint64_t>(digits + 2)) - 1;  // -1: no period
    const std::string text = plain(whole, digits, scale, gen() % 2 == 0);
    ASSERT_TRUE(agrees(text, scale < 0 ? static_cast<int>(gen() % 4) : 0));
  }
}

TEST(ShortDecimal, TheTableShapesAgreeWithTheGeneralConversion) {
  // -?d{1,7}.d{1,3}: the shape of table cells and provider values.
  std::mt19937_64 gen(99);
  int refused = 0;
  for (int n = 0; n < 300000; ++n) {
    const int whole_digits = 1 + static_cast<int>(gen() % 7);
    const int scale = 1 + static_cast<int>(gen() % 3);
    std::uint64_t limit = 1;
    for (int i = 0; i < whole_digits + scale; ++i) limit *= 10;
    const std::string text = plain(gen() % limit, whole_digits + scale, scale, gen() % 2 == 0);
    ASSERT_TRUE(agrees(text));
    float v;
    if (short_decimal(text.data(), text.data() + text.size(), v) == 0) ++refused;
  }
  EXPECT_LT(refused, 3000);  // only ties the double may have made go the long way
}

TEST(ShortDecimal, RefusesWhatItCannotDecideAndWhatIsNotPlain) {
  struct Case {
    const char* text;
    std::size_t used;
  };
  const Case cases[] = {
      {"16777217", 0},          // 2^24 + 1: halfway between two floats, exactly
      {"16777217.0", 0},        // the same value
      {"1677721.7", 9},         // near it but not halfway: decided
      {"1234567890123456", 0},  // 16 digits
      {"-", 0},
      {".", 0},
      {"+.", 0},
      {"", 0},
      {"e5", 0},
      {"12.5E3", 4},  // the exponent is the caller's to see
      {"1.2.3", 3},
      {"-0.000", 6},
      {".5", 2},
      {"5.", 2},
      {"+7", 2},
  };
  for (const Case& c : cases) {
    float v = 47.11F;
    const std::string text = c.text;
    EXPECT_EQ(short_decimal(text.data(), text.data() + text.size(), v), c.used) << c.text;
  }
  float v = 0.0F;
  const std::string minus_zero = "-0.000";
  short_decimal(minus_zero.data(), minus_zero.data() + minus_zero.size(), v);
  EXPECT_TRUE(std::signbit(v));
}

TEST(ShortDecimal, ImpliedDecimalsCountFromTheRightWithoutAPeriod) {
  float v = 0.0F;
  const std::string text = "12345";
  ASSERT_EQ(short_decimal(text.data(), text.data() + text.size(), v, 3), 5U);
  EXPECT_EQ(v, 12.345F);
  ASSERT_EQ(short_decimal(text.data(), text.data() + text.size(), v, 23), 0U);
}

// F fields: the quick road of read_real_field against its general rule.
::testing::AssertionResult field_agrees(const std::string& field, int decimals) {
  float quick = 0.0F, slow = 0.0F;
  std::size_t used = 0;
  const IoStatus a = read_real_field(field, field.size(), decimals, quick, used);
  const IoStatus b = read_real_field_general(field, decimals, slow);
  if (a != b || std::bit_cast<std::uint32_t>(quick) != std::bit_cast<std::uint32_t>(slow)) {
    return ::testing::AssertionFailure() << '"' << field << "\": " << quick << " vs " << slow;
  }
  return ::testing::AssertionSuccess();
}

TEST(RealFieldInput, PlainFieldsAgreeWithTheGeneralRule) {
  std::mt19937_64 gen(7);
  for (int n = 0; n < 200000; ++n) {
    const int digits = 1 + static_cast<int>(gen() % 10);
    std::uint64_t limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    const int scale = std::min(static_cast<int>(gen() % 4) - 1, digits);
    std::string text = plain(gen() % limit, digits, scale, gen() % 3 == 0);
    const std::size_t width = text.size() + gen() % 4;
    text.insert(0, width - text.size(), ' ');
    if (gen() % 8 == 0) text += "  ";  // trailing blanks are ignored too
    ASSERT_TRUE(field_agrees(text, static_cast<int>(gen() % 4)));
  }
  for (const char* f : {"            ", "  1 2.5", " -  3.25", "1.5E2  ", " INF", "  -999.000", "12a", "1.5E"}) {
    EXPECT_TRUE(field_agrees(f, 3));
  }
}

// One F12.3 field read at once against short_decimal of its text: taken
// exactly when the field has the plain shape (blanks, an optional minus sign,
// digits up to the period in the ninth character, three decimals) and the
// conversion decides, with the same value.
::testing::AssertionResult f12_3_agrees(const std::string& field) {
  float quick = 47.11F;
  const bool taken = f12_3_field(field.data(), quick);
  std::size_t p = field.find_first_not_of(' ');
  const std::size_t first = p;
  if (p < 8 && field[p] == '-') ++p;
  const auto digits = [&](std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i) {
      if (field[i] < '0' || field[i] > '9') return false;
    }
    return true;
  };
  const bool plain = p < 8 && digits(p, 8) && field[8] == '.' && digits(9, 12);
  float reference = 47.11F;
  const bool decided = plain && short_decimal(field.data() + first, field.data() + 12, reference) == 12 - first;
  if (taken != decided) return ::testing::AssertionFailure() << '"' << field << "\": taken " << taken;
  if (!taken && quick != 47.11F) return ::testing::AssertionFailure() << '"' << field << "\": refused but written";
  if (taken && std::bit_cast<std::uint32_t>(quick) != std::bit_cast<std::uint32_t>(reference)) {
    return ::testing::AssertionFailure() << '"' << field << "\": " << quick << " vs " << reference;
  }
#if defined(__SSE2__)
  // The SSE2 road reads four characters more, which must change nothing.
  for (const char* after : {"    ", "9999", "-.5\xff"}) {
    const std::string sixteen = field + after;
    float wide = 47.11F;
    const bool wide_taken = f12_3_field_sse2(sixteen.data(), wide);
    if (wide_taken != taken || std::bit_cast<std::uint32_t>(wide) != std::bit_cast<std::uint32_t>(quick)) {
      return ::testing::AssertionFailure() << '"' << sixteen << "\": SSE2 " << wide_taken << ' ' << wide;
    }
  }
#endif
  return ::testing::AssertionSuccess();
}

TEST(F12Field, TakesThePlainFieldsAndNothingElse) {
  std::mt19937 gen(41);
  // Characters around the digits, the period and the blank, and bytes with
  // the high bit set, which the byte arithmetic must not mistake for digits.
  const char odd[] = {' ', '-', '.', '+', '/', ':', ',', '\t', '0', '9', 'E', '\x80', '\xb0', '\xb9', '\xc0', '\xff'};
  for (int n = 0; n < 400000; ++n) {
    std::string field(12, ' ');
    const auto digits = 1 + gen() % 8;
    for (std::size_t i = 8 - digits; i < 8; ++i) field[i] = static_cast<char>('0' + gen() % 10);
    if (digits < 8 && gen() % 2 == 0) field[7 - digits] = '-';
    field[8] = '.';
    for (std::size_t i = 9; i < 12; ++i) field[i] = static_cast<char>('0' + gen() % 10);
    for (int k = static_cast<int>(gen() % 3); k > 0; --k) field[gen() % 12] = odd[gen() % sizeof odd];
    ASSERT_TRUE(f12_3_agrees(field));
  }
  for (const char* f : {"       0.000", "    -999.000", "99999999.999", "-9999999.999", "        .000", "       -.000",
                        "       --1.0", "  - 1234.567", "1234 567.890", "   16384.125", "    1234.5678", "    1234,567",
                        "    12345678", "   +1234.567", "  16777217.0", "16777217.000", "        -0.0"}) {
    EXPECT_TRUE(f12_3_agrees(std::string(f).substr(0, 12))) << f;
  }
}

// Fw.d output: the quick road against the general rule.
::testing::AssertionResult written_alike(float value, std::size_t width, int decimals) {
  std::string quick(width, '#');
  std::string slow;
  write_real_field_general(slow, value, width, decimals);
  if (!write_real_field_quick(quick.data(), value, width, decimals)) return ::testing::AssertionSuccess();
  if (quick != slow)
    return ::testing::AssertionFailure() << value << " F" << width << '.' << decimals << ": \"" << quick << "\" vs \""
                                         << slow << '"';
  return ::testing::AssertionSuccess();
}

TEST(RealFieldOutput, QuickFieldsAreTheGeneralOnes) {
  std::mt19937 gen(31);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int n = 0; n < 300000; ++n) {
    const float f = std::bit_cast<float>(bits(gen));
    ASSERT_TRUE(written_alike(f, 12, 3));
    ASSERT_TRUE(written_alike(f, 1 + gen() % 40, static_cast<int>(gen() % 10)));
  }
  // Values near the table's: k/1000 and the halves between them.
  for (int k = -2'000'000; k <= 2'000'000; k += 7) {
    ASSERT_TRUE(written_alike(static_cast<float>(k) / 1000.0F, 12, 3));
    ASSERT_TRUE(written_alike((static_cast<float>(k) + 0.5F) / 1000.0F, 12, 3));
  }
  for (const float f : {0.0F, -0.0F, -0.0004F, 0.0005F, 0.0015F, 99999999.0F, 9999999.999F, -9999999.0F,
                        std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()}) {
    for (std::size_t w = 1; w <= 14; ++w) ASSERT_TRUE(written_alike(f, w, 3));
  }
  std::string field(12, '#');
  EXPECT_FALSE(write_real_field_quick(field.data(), std::numeric_limits<float>::quiet_NaN(), 12, 3));
  EXPECT_FALSE(write_real_field_quick(field.data(), 123456789.0F, 12, 3));  // asterisks are the general rule's
  EXPECT_TRUE(write_real_field_quick(field.data(), -0.0004F, 12, 3));
  EXPECT_EQ(field, "       0.000");
}

TEST(RealFieldOutput, RunsOfFieldsStopAtTheFirstValueTheQuickRoadRefuses) {
  std::mt19937 gen(43);
  for (const auto& [width, decimals] : {std::pair<std::size_t, int>{12, 3}, {10, 2}, {12, 9}}) {
    for (int n = 0; n < 2000; ++n) {
      std::vector<float> values(1 + gen() % 20);
      for (float& v : values) v = static_cast<float>(static_cast<int>(gen() % 2'000'000) - 1'000'000) / 1000.0F;
      if (gen() % 2 == 0) values[gen() % values.size()] = std::numeric_limits<float>::quiet_NaN();
      if (gen() % 4 == 0) values[gen() % values.size()] = 1e12F;
      std::string runs(values.size() * width, '#');
      const std::size_t taken = write_real_fields_quick(runs.data(), values.data(), values.size(), width, decimals);
      std::size_t expected = 0;
      std::string one(width, '#');
      while (expected < values.size() && write_real_field_quick(one.data(), values[expected], width, decimals)) {
        ASSERT_EQ(runs.substr(expected * width, width), one) << values[expected];
        ++expected;
      }
      ASSERT_EQ(taken, expected);
    }
  }
}

// Runs of F12.3 fields by both roads (eight at once where the machine has
// AVX2, and one at a time): the same count taken, the same characters.
::testing::AssertionResult both_roads_alike(const std::vector<float>& values) {
  std::string eight(values.size() * 12, '#');
  std::string one(values.size() * 12, '#');
  const std::size_t taken = write_real_fields_quick(eight.data(), values.data(), values.size(), 12, 3);
  const std::size_t taken_one =
      write_real_fields_quick(one.data(), values.data(), values.size(), 12, 3, FieldRoads::OneAtATime);
  if (taken == taken_one && eight.compare(0, taken * 12, one, 0, taken * 12) == 0) {
    return ::testing::AssertionSuccess();
  }
  auto failure = ::testing::AssertionFailure() << taken << " vs " << taken_one << " taken of";
  for (const float v : values) failure << ' ' << std::bit_cast<std::uint32_t>(v);
  return failure << "\n" << eight << ";\n" << one << ';';
}

TEST(RealFieldOutput, EightFieldsAtOnceAreEachAsOneAtATime) {
  // The largest magnitude the eight-field road takes and the next float:
  // just below 2^31 thousandths, where it hands over to one at a time.
  const float last = 2147483.5F;
  const float past = std::nextafter(last, 3e6F);
  std::mt19937 gen(2612);
  std::uniform_int_distribution<std::uint32_t> bits;
  const auto value = [&]() -> float {
    switch (gen() % 8) {
      case 0:
        return std::bit_cast<float>(bits(gen));  // anything: huge, tiny, infinite, not a number
      case 1:
        return static_cast<float>(static_cast<int>(gen() % 4'400'000) - 2'200'000);
      case 2:  // thousandths, and the ties between them
        return (static_cast<float>(static_cast<int>(gen() % 40'000'000) - 20'000'000) +
                (gen() % 2 == 0 ? 0.0F : 0.5F)) /
               1000.0F;
      case 3:
        return std::array<float, 8>{0.0F, -0.0F, -0.0004F, 0.0005F, -0.0005F, 0.0015F, last, -last}[gen() % 8];
      case 4:
        return gen() % 2 ? past : -past;
      default:  // values of a table
        return static_cast<float>(static_cast<int>(gen() % 200'000'000) - 100'000'000) / 1000.0F;
    }
  };
  for (int n = 0; n < 200'000; ++n) {
    std::vector<float> values(8 + gen() % 33);
    // Most runs have no value the eight-field road refuses, so that it goes
    // on past the first group.
    const bool plain_run = gen() % 4 != 0;
    for (float& v : values) {
      do {
        v = value();
      } while (plain_run && !(std::fabs(v) <= last));
    }
    ASSERT_TRUE(both_roads_alike(values));
  }
}

#ifdef KESTRUNE_EXHAUSTIVE
TEST(RealFieldOutput, EveryFloatIsWrittenAlikeEightAtOnce) {
  std::vector<float> values(8);
  for (std::uint64_t b = 0; b <= 0xffffffffULL; b += 8) {
    for (std::uint32_t i = 0; i < 8; ++i) values[i] = std::bit_cast<float>(static_cast<std::uint32_t>(b + i));
    ASSERT_TRUE(both_roads_alike(values));
  }
}
#endif

#ifdef KESTRUNE_EXHAUSTIVE
TEST(F12Field, EveryTableValueUpTo99999Point999IsTakenAsShortDecimalTakesIt) {
  // -?d{1,5}.ddd right-justified in twelve characters: every whole number
  // below 10^8 as the three decimals and the digits before them.
  for (std::uint32_t n = 0; n < 100'000'000U; ++n) {
    for (const bool negative : {false, true}) {
      std::string field = plain(n, 4, 3, negative);
      field.insert(0, 12 - field.size(), ' ');
      ASSERT_TRUE(f12_3_agrees(field));
    }
  }
}

TEST(RealFieldOutput, EveryFloatIsWrittenAsTheGeneralRuleWritesIt) {
  for (std::uint64_t b = 0; b <= 0xffffffffULL; b += 1) {
    ASSERT_TRUE(written_alike(std::bit_cast<float>(static_cast<std::uint32_t>(b)), 12, 3));
  }
}

TEST(ShortDecimal, EveryEightDigitTableValueAgreesWithTheGeneralConversion) {
  // d{1,5}.ddd and d{1,7}.d: every whole number below 10^8.
  for (std::uint64_t whole = 0; whole < 100'000'000ULL; ++whole) {
    ASSERT_TRUE(agrees(plain(whole, 4, 3, false)));
    ASSERT_TRUE(agrees(plain(whole, 2, 1, true)));
  }
}
#endif

}  // namespace
}  // namespace kestrune

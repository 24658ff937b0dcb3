// SPDX-License-Identifier: Apache-2.0
#include "textrecords/edit_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "textrecords/edit_input.h"

namespace kestrune {
namespace {

std::string text_field(std::string_view text, std::size_t width) {
  std::string record;
  write_text_field(record, text, width);
  return record + ";";
}

std::string integer_field(std::int32_t value, std::size_t width, int min_digits = -1) {
  std::string record;
  write_integer_field(record, value, width, min_digits);
  return record + ";";
}

std::string real_field(float value, std::size_t width, int decimals) {
  std::string record;
  write_real_field(record, value, width, decimals);
  return record;
}

__extension__ typedef unsigned __int128 Uint128;

// Independent reference, by exact integer arithmetic only: the float is
// m x 2^e with a whole m below 2^24.  For e >= 0 the value is the whole number
// m x 2^e (below 2^128) and its decimals are zeros; for e < 0, value x 10^d is
// m x 10^d (below 2^88 for d <= 19) divided by 2^-e, the remainder deciding
// the rounding, ties to even.  A zero shows no sign, a point is always shown.
std::string reference_real_field(float value, std::size_t width, int decimals) {
  if (decimals < 0 || decimals > 19) throw std::invalid_argument("the reference knows up to 19 decimals");
  const auto d = static_cast<std::size_t>(decimals);
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const std::uint32_t biased = (bits >> 23) & 0xffU;
  const std::uint32_t m = biased == 0 ? bits & 0x7fffffU : (bits & 0x7fffffU) | 0x800000U;
  const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  Uint128 number = 0;  // the digits written, before `zeros` more zeros
  std::size_t zeros = 0;
  if (e >= 0) {
    number = Uint128{m} << e;
    zeros = d;
  } else {
    Uint128 scaled = m;
    for (std::size_t i = 0; i < d; ++i) scaled *= 10;
    const int k = -e;
    if (k < 127) {  // else m x 10^d < 2^88 is less than half of 2^k: rounds to 0
      const Uint128 quotient = scaled >> k;
      const Uint128 remainder = scaled - (quotient << k);
      const Uint128 half = Uint128{1} << (k - 1);
      number = quotient + ((remainder > half || (remainder == half && (quotient & 1U) != 0)) ? 1U : 0U);
    }
  }
  // Counting stops once the field cannot hold the digits.
  std::size_t digit_count = 0;
  // 10^38 is the last power of ten below 2^128.
  for (Uint128 power = 1; digit_count < 39 && power <= number && digit_count <= width; power *= 10) ++digit_count;
  if (number == 0) zeros = 0;
  const std::size_t shown = std::max(digit_count + zeros, d + 1);  // a digit before the point
  const bool sign = negative && number != 0;
  const std::size_t length = (sign ? 1 : 0) + shown + 1;
  if (length > width) return std::string(width, '*');

  // Right to left: zeros, the digits of the number, the leading zeros, with
  // the point d places from the right.
  std::string field(width, ' ');
  std::size_t at = width;
  std::size_t placed = 0;
  const auto put = [&](char c) {
    if (placed++ == d) field[--at] = '.';
    field[--at] = c;
  };
  for (std::size_t i = 0; i < zeros; ++i) put('0');
  if (digit_count <= 19) {
    for (auto v = static_cast<std::uint64_t>(number); v != 0; v /= 10) put(static_cast<char>('0' + v % 10));
  } else {
    for (Uint128 v = number; v != 0; v /= 10) put(static_cast<char>('0' + static_cast<int>(v % 10)));
  }
  while (placed < shown) put('0');
  if (sign) field[--at] = '-';
  return field;
}

TEST(EditOutput, ExactReferenceWorkedExamples) {
  // The reference itself, on values whose fields are known by hand.
  struct Case {
    float value;
    std::size_t width;
    int decimals;
    std::string_view expected;
  };
  const Case cases[] = {
      {0.0625f, 8, 3, "   0.062"},  // tie, to even
      {0.1875f, 8, 3, "   0.188"},  // tie, to even
      {-0.0f, 6, 2, "  0.00"},
      {-0.001f, 6, 2, "  0.00"},
      {0.1f, 24, 19, "   0.1000000014901161194"},
      {std::numeric_limits<float>::denorm_min(), 22, 19, " 0.0000000000000000000"},
      {16777216.0f, 12, 0, "   16777216."},
      {std::numeric_limits<float>::max(), 44, 2, "  340282346638528859811704183484516925440.00"},
      {-std::numeric_limits<float>::max(), 41, 0, "-340282346638528859811704183484516925440."},
      {-std::numeric_limits<float>::max(), 40, 0, "****************************************"},
      {1.5f, 3, 1, "1.5"},
      {-1.5f, 3, 1, "***"},
      {1.0e20f, 26, 3, " 100000002004087734272.000"},  // twenty-one digits, past 64 bits
      {-2.5f, 3, 0, "-2."},
      {-3.5f, 3, 0, "-4."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reference_real_field(c.value, c.width, c.decimals), c.expected)
        << c.value << " F" << c.width << '.' << c.decimals;
  }
}

TEST(EditOutput, TextFieldsAreRightJustifiedOrCut) {
  EXPECT_EQ(text_field(" date & time", 16), "     date & time;");
  EXPECT_EQ(text_field("RIV1", 12), "        RIV1;");
  EXPECT_EQ(text_field("2024-01-19 13:00:00", 16), "2024-01-19 13:00;");
  EXPECT_EQ(text_field("Locations:  ", 10), "Locations:;");
  EXPECT_EQ(text_field("ab  ", 4), "ab  ;");
  EXPECT_EQ(text_field("", 3), "   ;");
  EXPECT_EQ(text_field("abc", 0), ";");
}

TEST(EditOutput, IntegerFields) {
  struct Case {
    std::int32_t value;
    std::size_t width;
    int min_digits;
    std::string_view expected;
  };
  constexpr auto int_min = std::numeric_limits<std::int32_t>::min();
  const Case cases[] = {
      {1, 2, 2, "01;"},
      {0, 2, 2, "00;"},
      {19, 2, 2, "19;"},
      {100, 2, 2, "**;"},
      {-1, 2, 2, "**;"},
      {2024, 4, 4, "2024;"},
      {7, 4, 4, "0007;"},
      {-7, 6, 4, " -0007;"},
      {2024, 4, -1, "2024;"},
      {24, 4, -1, "  24;"},
      {-5, 4, -1, "  -5;"},
      {0, 4, -1, "   0;"},
      {12345, 4, -1, "****;"},
      {-123, 4, -1, "-123;"},
      {-1234, 4, -1, "****;"},
      {5, 3, 5, "***;"},
      {0, 1, 0, "0;"},
      {int_min, 11, -1, "-2147483648;"},
      {int_min, 10, -1, "**********;"},
      {2147483647, 12, 11, " 02147483647;"},
      {3, 0, -1, ";"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(integer_field(c.value, c.width, c.min_digits), c.expected)
        << c.value << " I" << c.width << '.' << c.min_digits;
  }
}

TEST(EditOutput, DateTimeLabelLayout) {
  // (I4.4,"-",I2.2,"-",I2.2," ",I2.2,":00:00")
  std::string record;
  write_integer_field(record, 2024, 4, 4);
  record += '-';
  write_integer_field(record, 1, 2, 2);
  record += '-';
  write_integer_field(record, 19, 2, 2);
  record += ' ';
  write_integer_field(record, 13, 2, 2);
  record += ":00:00";
  EXPECT_EQ(record, "2024-01-19 13:00:00");
}

TEST(EditOutput, RealFieldsWorkedExamples) {
  struct Case {
    float value;
    std::size_t width;
    int decimals;
    std::string_view expected;
  };
  constexpr float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {-999.0f, 12, 3, "    -999.000;"},
      {12.3456f, 12, 3, "      12.346;"},
      {0.5f, 12, 3, "       0.500;"},
      {0.0f, 12, 3, "       0.000;"},
      {123456789.0f, 12, 3, "************;"},
      {12345678.0f, 12, 3, "12345678.000;"},  // eight integer digits fit
      {-1234567.0f, 12, 3, "-1234567.000;"},  // seven when negative
      {-12345678.0f, 12, 3, "************;"},
      {99999999.0f, 12, 3, "************;"},  // held as 1.0E8
      {12345.678f, 12, 3, "   12345.678;"},
      {1234567.891f, 12, 3, " 1234567.875;"},  // held as 1234567.875
      // Binary ties go to the even digit; near-ties follow the exact value.
      {0.0625f, 12, 3, "       0.062;"},
      {0.1875f, 12, 3, "       0.188;"},
      {-0.0625f, 12, 3, "      -0.062;"},
      {1.0005f, 12, 3, "       1.000;"},
      {0.0005f, 12, 3, "       0.001;"},  // held as slightly more than 0.0005
      {2.5f, 4, 0, "  2.;"},
      {3.5f, 4, 0, "  4.;"},
      {-0.5f, 4, 0, "  0.;"},
      {0.125f, 4, 2, "0.12;"},
      {0.375f, 5, 2, " 0.38;"},
      {9.96f, 4, 1, "10.0;"},
      {9.996f, 4, 2, "****;"},
      {0.5f, 4, 3, "****;"},  // the leading 0 is always shown
      // A negative value that rounds to zero shows no sign.
      {-0.0001f, 12, 3, "       0.000;"},
      {-0.0f, 12, 3, "       0.000;"},
      {-0.0f, 2, 0, "0.;"},
      {-std::numeric_limits<float>::denorm_min(), 6, 3, " 0.000;"},
      // Infinity and not-a-number.
      {inf, 12, 3, "    Infinity;"},
      {-inf, 12, 3, "   -Infinity;"},
      {std::numeric_limits<float>::quiet_NaN(), 12, 3, "         NaN;"},
      {-std::numeric_limits<float>::quiet_NaN(), 3, 1, "NaN;"},
      {inf, 8, 3, "Infinity;"},
      {-inf, 8, 3, "********;"},
      {std::numeric_limits<float>::quiet_NaN(), 2, 0, "**;"},
      // Large values beyond the integer fast path.
      {16777215.0f * 1024.0f, 16, 3, " 17179868160.000;"},
      {16777215.0f * 2048.0f, 16, 3, " 34359736320.000;"},
      {std::numeric_limits<float>::max(), 44, 2, "  340282346638528859811704183484516925440.00;"},
      {-std::numeric_limits<float>::max(), 41, 0, "-340282346638528859811704183484516925440.;"},
      {0.1f, 24, 20, "  0.10000000149011611938;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(real_field(c.value, c.width, c.decimals) + ";", c.expected)
        << c.value << " F" << c.width << '.' << c.decimals;
  }
}

TEST(EditOutput, RealFieldsShowEveryExactDecimal) {
  // 2^-149 has exactly 149 decimals; further ones are zeros.
  const std::string digits =
      "1401298464324817070923729583289916131280261941876515771757068283889791082685860601486638188362121582"
      "03125";
  const std::string expected = "0." + std::string(44, '0') + digits + std::string(11, '0');
  ASSERT_EQ(expected.size(), 2u + 160u);
  EXPECT_EQ(real_field(std::numeric_limits<float>::denorm_min(), 170, 160), std::string(8, ' ') + expected);
  EXPECT_EQ(real_field(-std::numeric_limits<float>::denorm_min(), 163, 160), "-" + expected);
  EXPECT_EQ(real_field(-std::numeric_limits<float>::denorm_min(), 162, 160), std::string(162, '*'));
  // Rounded at the last digit 5 of the exact value: a tie, to even (2 stays).
  EXPECT_EQ(real_field(std::numeric_limits<float>::denorm_min(), 150, 148),
            "0." + std::string(44, '0') + digits.substr(0, digits.size() - 2) + "2");
}

TEST(EditOutput, TableRowLayout) {
  // (A16,<NL>F12.3) with three values.
  std::string record;
  write_text_field(record, "2024-01-19 13:00:00", 16);
  for (const float v : {12.3456f, -999.0f, 0.5f}) write_real_field(record, v, 12, 3);
  EXPECT_EQ(record + ";", "2024-01-19 13:00      12.346    -999.000       0.500;");
  EXPECT_EQ(record.size(), 52u);
}

TEST(EditOutput, AppendsToTheRecord) {
  std::string record = "ab";
  write_real_field(record, 1.5f, 6, 2);
  write_integer_field(record, 42, 3, -1);
  write_text_field(record, "xy", 3);
  EXPECT_EQ(record + ";", "ab  1.50 42 xy;");
}

// A value halfway between two numbers of d decimals is a binary number only
// when it is an odd multiple of 2^-(d+1); these are all real ties.
TEST(EditOutput, BinaryTiesRoundToEven) {
  std::uint64_t five_to_d = 1;
  for (int decimals = 0; decimals <= 6; ++decimals, five_to_d *= 5) {
    for (std::uint64_t j = 0; j < 2000; ++j) {
      const float value = std::ldexp(static_cast<float>(2 * j + 1), -(decimals + 1));
      // value x 10^d = (2j+1) x 5^d / 2, halfway between k and k+1.
      const std::uint64_t k = ((2 * j + 1) * five_to_d - 1) / 2;
      const std::uint64_t even = k % 2 == 0 ? k : k + 1;
      const auto d = static_cast<std::size_t>(decimals);
      std::string digits = std::to_string(even);
      if (digits.size() <= d) digits = std::string(d + 1 - digits.size(), '0') + digits;
      digits = digits.substr(0, digits.size() - d) + "." + digits.substr(digits.size() - d);
      EXPECT_EQ(real_field(value, 20, decimals), std::string(20 - digits.size(), ' ') + digits)
          << value << " d=" << decimals;
      const std::string negative = even == 0 ? digits : "-" + digits;  // -0.5 rounds to 0.
      EXPECT_EQ(real_field(-value, 21, decimals), std::string(21 - negative.size(), ' ') + negative)
          << value << " d=" << decimals;
    }
  }
}

TEST(EditOutput, MatchesExactReferenceOverSampledFloats) {
  // Stepping the bit pattern samples every binade, subnormals included.
  for (std::uint32_t bits = 0; bits < 0x7f800000u; bits += 0x3b9du) {
    const float f = std::bit_cast<float>(bits);
    for (int decimals = 0; decimals <= 9; ++decimals) {
      const std::size_t width = 12 + static_cast<std::size_t>(decimals);
      ASSERT_EQ(real_field(f, width, decimals), reference_real_field(f, width, decimals)) << f << " d=" << decimals;
      ASSERT_EQ(real_field(-f, width, decimals), reference_real_field(-f, width, decimals)) << -f << " d=" << decimals;
    }
  }
}

TEST(EditOutput, DenseSweepNearFieldValues) {
  // Every float of a few binades that table values live in, F12.3.
  const float starts[] = {0.001f, 0.5f, 999.0f, 65536.0f, 8388608.0f};
  for (const float start : starts) {
    const std::uint32_t first = std::bit_cast<std::uint32_t>(start);
    for (std::uint32_t bits = first; bits < first + 300000u; bits += 3u) {
      const float f = std::bit_cast<float>(bits);
      ASSERT_EQ(real_field(f, 12, 3), reference_real_field(f, 12, 3)) << f;
    }
  }
}

TEST(EditOutput, WrittenValuesReadBackAsTheNearestFloat) {
  for (std::uint32_t bits = 0; bits < 0x4b189680u /* 1.0E7 */; bits += 0x1e1fu) {
    for (const float f : {std::bit_cast<float>(bits), -std::bit_cast<float>(bits)}) {
      const std::string text = real_field(f, 12, 3);
      ASSERT_NE(text[0], '*') << f;
      float back = 1.0f;
      std::size_t consumed = 0;
      ASSERT_EQ(read_real_field(text, 12, 3, back, consumed), IoStatus::Ok) << text;
      EXPECT_EQ(consumed, 12u);
      // strtof rounds the decimal directly to the nearest float.
      ASSERT_EQ(back, std::strtof(text.c_str(), nullptr)) << text;
      // Three decimals: within half a unit of the last digit.
      ASSERT_LE(std::fabs(static_cast<double>(back) - static_cast<double>(f)),
                0.0005 + std::fabs(static_cast<double>(f)) * 1e-7)
          << text;
    }
  }
}

#ifdef KESTRUNE_EXHAUSTIVE
TEST(EditOutput, EveryFiniteFloatMatchesExactReference) {
  for (std::uint64_t bits = 0; bits <= 0xffffffffu; ++bits) {
    const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (!std::isfinite(f)) continue;
    ASSERT_EQ(real_field(f, 12, 3), reference_real_field(f, 12, 3)) << f;
    if (bits % 7 == 0) {
      for (const int decimals : {0, 1, 2, 4, 5, 6, 9}) {
        ASSERT_EQ(real_field(f, 16, decimals), reference_real_field(f, 16, decimals)) << f << " d=" << decimals;
      }
    }
  }
}
#endif

}  // namespace
}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
#include "textrecords/real_conversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace kestrune {
namespace {

// Splits a plain decimal text such as "-1.25e-3" into a DecimalNumber whose
// digits point into `storage`.
DecimalNumber split(std::string_view text, std::string& storage) {
  DecimalNumber n;
  storage.clear();
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) n.negative = text[i++] == '-';
  std::int64_t fraction_digits = 0;
  bool after_point = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      after_point = true;
      continue;
    }
    storage += text[i];
    if (after_point) ++fraction_digits;
  }
  std::int64_t exponent = 0;
  if (i < text.size()) {
    ++i;
    if (text[i] == '+') ++i;
    std::from_chars(text.data() + i, text.data() + text.size(), exponent);
  }
  n.digits = storage;
  n.exponent = exponent - fraction_digits;
  return n;
}

float parse_float(std::string_view text, bool* in_range = nullptr) {
  std::string storage;
  float value = 12345.0f;
  const bool ok = to_float(split(text, storage), value);
  if (in_range != nullptr) *in_range = ok;
  return value;
}

double parse_double(std::string_view text, bool* in_range = nullptr) {
  std::string storage;
  double value = 12345.0;
  const bool ok = to_double(split(text, storage), value);
  if (in_range != nullptr) *in_range = ok;
  return value;
}

// The exact decimal expansion of a double (every float and every midpoint
// between two floats is a double).
std::string exact_decimal(double v) {
  char buffer[1200];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 1100);
  std::string s(buffer, r.ptr);
  // Drop the zeros that pad the mantissa before the exponent.
  const auto e = s.find('e');
  auto last = s.find_last_not_of('0', e - 1);
  if (s[last] == '.') --last;
  return s.substr(0, last + 1) + s.substr(e);
}

// The same number, one unit of a far digit above or below.
std::string nudged(const std::string& exact, bool up) {
  const auto e = exact.find('e');
  std::string mantissa = exact.substr(0, e);
  // The last digit is non-zero: lowering it and appending nines goes below.
  if (!up) --mantissa.back();
  if (mantissa.find('.') == std::string::npos) mantissa += '.';
  mantissa += up ? "0000000000000000000000000000001" : "9999999999999999999999999999999";
  return mantissa + exact.substr(e);
}

TEST(RealConversion, ConvertsPlainNumbers) {
  struct Case {
    std::string_view text;
    float expected;
  };
  const Case cases[] = {
      {"12", 12.0f},
      {"-999", -999.0f},
      {"1.25e2", 125.0f},
      {".5", 0.5f},
      {"12.345", 12.345f},
      {"0.1", 0.1f},
      {"1e-3", 0.001f},
      {"000123.4500", 123.45f},
      {"3.4028235e38", std::numeric_limits<float>::max()},
      {"1e-45", std::numeric_limits<float>::denorm_min()},
      {"1.17549435e-38", std::numeric_limits<float>::min()},
  };
  for (const auto& c : cases) {
    bool in_range = false;
    EXPECT_EQ(parse_float(c.text, &in_range), c.expected) << c.text;
    EXPECT_TRUE(in_range) << c.text;
  }
}

TEST(RealConversion, ZeroKeepsItsSign) {
  DecimalNumber n;
  float f = 1.0f;
  ASSERT_TRUE(to_float(n, f));  // no digits at all
  EXPECT_EQ(f, 0.0f);
  EXPECT_FALSE(std::signbit(f));
  n.negative = true;
  n.digits = "0000";
  n.exponent = 50;
  ASSERT_TRUE(to_float(n, f));
  EXPECT_EQ(f, 0.0f);
  EXPECT_TRUE(std::signbit(f));
  double d = 1.0;
  ASSERT_TRUE(to_double(n, d));
  EXPECT_TRUE(std::signbit(d));
  EXPECT_EQ(d, 0.0);
}

// 1 + 2^-24 is exactly halfway between 1 and the next float.  A number a
// little above it is so close that rounding it to double first lands on the
// midpoint itself, and the second rounding (ties to even) then gives 1.0: the
// wrong answer.  Rounding once gives the float above.
TEST(RealConversion, RoundsOnceDirectlyToFloat) {
  const std::string above = "1.000000059604644775390625000000001";
  const float up = std::nextafter(1.0f, 2.0f);
  ASSERT_EQ(static_cast<float>(std::strtod(above.c_str(), nullptr)), 1.0f) << "double rounding would be wrong here";
  EXPECT_EQ(parse_float(above), up);
  EXPECT_EQ(parse_float("1.000000059604644775390625"), 1.0f);  // a tie: even
  EXPECT_EQ(parse_float("1.000000059604644775390624999999999"), 1.0f);
  // 1 + 3 x 2^-24 lies halfway between two floats; the even one is above.
  EXPECT_EQ(parse_float("1.000000178813934326171875"), std::nextafter(up, 2.0f));
}

TEST(RealConversion, MidpointsRoundToEvenAndNudgesDecide) {
  // Pairs of neighbouring floats across the whole range, normal and subnormal.
  for (std::uint32_t bits = 1; bits < 0x7f7fffffu; bits += 0x000f4243u) {
    const float low = std::bit_cast<float>(bits);
    const float high = std::bit_cast<float>(bits + 1);
    const double mid = (static_cast<double>(low) + static_cast<double>(high)) / 2;  // exact
    const std::string exact = exact_decimal(mid);
    const float even = (bits & 1u) == 0 ? low : high;
    EXPECT_EQ(parse_float(exact), even) << exact;
    EXPECT_EQ(parse_float(nudged(exact, true)), high) << exact;
    EXPECT_EQ(parse_float(nudged(exact, false)), low) << exact;
    EXPECT_EQ(parse_float("-" + nudged(exact, true)), -high) << exact;
    // And the float itself, written exactly, comes back unchanged.
    EXPECT_EQ(parse_float(exact_decimal(low)), low);
  }
}

// The exact decimal of odd x 2^power as "<digits>e<exponent>", by schoolbook
// multiplication on little-endian decimal digits.
std::string exact_binary(std::uint64_t odd, int power) {
  std::string n;
  for (std::uint64_t v = odd; v > 0; v /= 10) n += static_cast<char>('0' + v % 10);
  const int factor = power < 0 ? 5 : 2;
  for (int i = 0; i < std::abs(power); ++i) {
    int carry = 0;
    for (char& c : n) {
      const int v = (c - '0') * factor + carry;
      c = static_cast<char>('0' + v % 10);
      carry = v / 10;
    }
    for (; carry > 0; carry /= 10) n += static_cast<char>('0' + carry % 10);
  }
  return std::string(n.rbegin(), n.rend()) + "e" + std::to_string(power < 0 ? power : 0);
}

TEST(RealConversion, DoubleMidpointsRoundToEven) {
  const double samples[] = {
      1.0, 0.1, 123456.789, 1e300, 1e-300, 4.9e-324, 1e-310, 2.2250738585072014e-308, 1.7976931348623155e308};
  for (const double low : samples) {
    const double high = std::nextafter(low, std::numeric_limits<double>::infinity());
    // low = k x 2^step; the midpoint is (2k+1) x 2^(step-1).
    std::uint64_t k = 0;
    int step = -1074;
    if (low < std::numeric_limits<double>::min()) {
      k = static_cast<std::uint64_t>(std::ldexp(low, 1074));
    } else {
      int e = 0;
      k = static_cast<std::uint64_t>(std::ldexp(std::frexp(low, &e), 53));
      step = e - 53;
    }
    const std::string exact = exact_binary(2 * k + 1, step - 1);
    const double even = (k & 1u) == 0 ? low : high;
    EXPECT_EQ(parse_double(exact), even) << exact;
    const auto e_pos = exact.find('e');
    const std::string mantissa = exact.substr(0, e_pos);
    const std::int64_t exponent = std::stoll(exact.substr(e_pos + 1));
    // A far non-zero digit, beyond the first 800 significant digits, decides.
    EXPECT_EQ(parse_double(mantissa + std::string(900, '0') + "1e" + std::to_string(exponent - 901)), high) << exact;
    EXPECT_EQ(parse_double(mantissa + std::string(900, '0') + "e" + std::to_string(exponent - 900)), even) << exact;
  }
}

TEST(RealConversion, LongDigitStringsStayExact) {
  // Thousands of digits: leading zeros, a midpoint, and a far sticky digit.
  const std::string midpoint = "1000000059604644775390625";  // 1 + 2^-24, times 10^24
  EXPECT_EQ(parse_float(std::string(5000, '0') + "125e-3"), 0.125f);
  EXPECT_EQ(parse_float(midpoint + std::string(4000, '0') + "e-4024"), 1.0f);
  EXPECT_EQ(parse_float(midpoint + std::string(4000, '0') + "1e-4025"), std::nextafter(1.0f, 2.0f));
  // The same with the digits spread over both sides of the sticky limit.
  EXPECT_EQ(parse_float(midpoint + std::string(776, '0') + "1e-801"), std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(parse_float(midpoint + std::string(775, '0') + "1e-800"), std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(parse_float(std::string(3000, '9') + "e-3000"), 1.0f);
}

TEST(RealConversion, OverflowGivesSignedInfinity) {
  struct Case {
    std::string_view text;
    bool negative;
  };
  const Case cases[] = {{"1e39", false},
                        {"-3.4028236e38", true},
                        {"340282356779733661637539395458142568448", false},
                        {"1e400", false},
                        {"-99999999999999999999999999999999999999999", true}};
  for (const auto& c : cases) {
    bool in_range = true;
    const float f = parse_float(c.text, &in_range);
    EXPECT_FALSE(in_range) << c.text;
    EXPECT_TRUE(std::isinf(f)) << c.text;
    EXPECT_EQ(std::signbit(f), c.negative) << c.text;
  }
  // Just below the rounding threshold stays finite.
  EXPECT_EQ(parse_float("340282356779733661637539395458142568447"), std::numeric_limits<float>::max());
  bool in_range = true;
  EXPECT_TRUE(std::isinf(parse_double("-1.8e308", &in_range)));
  EXPECT_FALSE(in_range);
  EXPECT_EQ(parse_double("1.7976931348623157e308", &in_range), std::numeric_limits<double>::max());
  EXPECT_TRUE(in_range);
}

TEST(RealConversion, UnderflowGivesSignedZero) {
  const std::string_view tiny[] = {"7e-46", "-7e-46", "1e-50", "-1e-4000"};
  for (const auto text : tiny) {
    bool in_range = false;
    const float f = parse_float(text, &in_range);
    EXPECT_TRUE(in_range) << text;
    EXPECT_EQ(f, 0.0f) << text;
    EXPECT_EQ(std::signbit(f), text[0] == '-') << text;
  }
  EXPECT_EQ(parse_float("7.1e-46"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(parse_double("-2e-324"), 0.0);
  EXPECT_TRUE(std::signbit(parse_double("-2e-324")));
  EXPECT_EQ(parse_double("2.5e-324"), std::numeric_limits<double>::denorm_min());
}

TEST(RealConversion, ExtremeExponentsSaturate) {
  constexpr auto max = std::numeric_limits<std::int64_t>::max();
  constexpr auto min = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::string_view digits;
    std::int64_t exponent;
    bool in_range;
    float expected;
  };
  const Case cases[] = {
      {"1", max, false, std::numeric_limits<float>::infinity()},
      {"1000", max, false, std::numeric_limits<float>::infinity()},  // trailing zeros on top
      {"1", min, true, 0.0f},
      {"0001", min, true, 0.0f},
      {"0", max, true, 0.0f},
      {"", min, true, 0.0f},
  };
  for (const auto& c : cases) {
    DecimalNumber n;
    n.digits = c.digits;
    n.exponent = c.exponent;
    float f = 5.0f;
    EXPECT_EQ(to_float(n, f), c.in_range) << c.digits << 'e' << c.exponent;
    EXPECT_EQ(f, c.expected) << c.digits << 'e' << c.exponent;
    double d = 5.0;
    EXPECT_EQ(to_double(n, d), c.in_range) << c.digits << 'e' << c.exponent;
    EXPECT_EQ(d, static_cast<double>(c.expected)) << c.digits << 'e' << c.exponent;
  }
  // Many digits on top of a large exponent must not wrap around either.
  const std::string many(3000, '1');
  DecimalNumber n{false, many, max - 10};
  float f = 0.0f;
  EXPECT_FALSE(to_float(n, f));
  n.exponent = min + 10;
  EXPECT_TRUE(to_float(n, f));
  EXPECT_EQ(f, 0.0f);
}

TEST(RealConversion, ShortestTextsRoundTrip) {
  for (std::uint32_t bits = 0; bits < 0x7f800000u; bits += 0x00003fd1u) {
    const float f = std::bit_cast<float>(bits);
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, f).ptr;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    ASSERT_EQ(parse_float(text), f) << text;
    const double d = std::bit_cast<double>(static_cast<std::uint64_t>(bits) * 0x2000000fULL + 7);
    if (!std::isfinite(d)) continue;
    const auto dend = std::to_chars(buffer, buffer + sizeof buffer, d).ptr;
    const std::string_view dtext(buffer, static_cast<std::size_t>(dend - buffer));
    ASSERT_EQ(parse_double(dtext), d) << dtext;
  }
}

#ifdef KESTRUNE_EXHAUSTIVE
TEST(RealConversion, EveryFloatRoundTripsAndEveryMidpointTiesToEven) {
  for (std::uint32_t bits = 0; bits < 0x7f800000u; ++bits) {
    const float f = std::bit_cast<float>(bits);
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, f).ptr;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    ASSERT_EQ(parse_float(text), f) << text;
    if ((bits & 0xffu) == 0 && bits + 1 < 0x7f800000u) {
      const float high = std::bit_cast<float>(bits + 1);
      const std::string exact = exact_decimal((static_cast<double>(f) + static_cast<double>(high)) / 2);
      ASSERT_EQ(parse_float(exact), f) << exact;
      ASSERT_EQ(parse_float(nudged(exact, true)), high) << exact;
    }
  }
}
#endif

}  // namespace
}  // namespace kestrune

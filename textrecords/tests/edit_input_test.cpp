// SPDX-License-Identifier: Apache-2.0
#include "textrecords/edit_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kestrune {
namespace {

std::string read_text(std::string_view rest, std::size_t width, std::size_t item_length,
                      std::size_t* consumed = nullptr) {
  std::string item(item_length, '#');
  std::size_t used = 0;
  read_text_field(rest, width, item.data(), item.size(), used);
  if (consumed != nullptr) *consumed = used;
  return item + ";";
}

TEST(EditInput, TextFields) {
  struct Case {
    std::string_view rest;
    std::size_t width, item_length;
    std::string_view expected;
  };
  const Case cases[] = {
      {"abcdefgh", 8, 4, "efgh;"},                                     // wider field: its last L characters
      {"abcdefgh", 6, 4, "cdef;"},     {"ab,c d", 5, 8, "ab,c    ;"},  // narrower: padded, commas as they stand
      {"RIV1        ", 4, 4, "RIV1;"}, {"ab", 6, 6, "ab    ;"},        // record ends inside the field
      {"abc", 6, 4, "c   ;"},          {"ab", 6, 3, "   ;"},          {"", 4, 2, "  ;"}, {"xyz", 0, 3, "   ;"},
  };
  for (const auto& c : cases) {
    std::size_t consumed = 0;
    EXPECT_EQ(read_text(c.rest, c.width, c.item_length, &consumed), c.expected)
        << c.rest << " A" << c.width << " into " << c.item_length;
    EXPECT_EQ(consumed, c.width);
  }
}

TEST(EditInput, FileNameLineAndLongRecords) {
  // (A12,A60) from a 20-character record into JUNK (12) and a file name (128).
  const std::string_view record = "Input file: ab.txt  ";
  std::size_t consumed = 0;
  EXPECT_EQ(read_text(record, 12, 12, &consumed), "Input file: ;");
  EXPECT_EQ(read_text(record.substr(consumed), 60, 128), "ab.txt  " + std::string(120, ' ') + ";");
  // (A2048): a long record keeps its first 2048 characters, a short one is padded.
  std::string long_record(3000, 'x');
  long_record[2047] = 'y';
  long_record[2048] = 'z';
  EXPECT_EQ(read_text(long_record, 2048, 2048), std::string(2047, 'x') + "y;");
  EXPECT_EQ(read_text("0123456789", 2048, 2048), "0123456789" + std::string(2038, ' ') + ";");
}

TEST(EditInput, IntegerFields) {
  struct Case {
    std::string_view rest;
    std::size_t width;
    std::int32_t expected;
    IoStatus status;
    std::size_t consumed;
  };
  constexpr auto ok = IoStatus::Ok;
  constexpr auto bad = IoStatus::ConversionError;
  const Case cases[] = {
      {"24  ", 4, 24, ok, 4},
      {"2024abc", 4, 2024, ok, 4},
      {"    ", 4, 0, ok, 4},
      {"12ab", 4, 0, bad, 4},
      {" 1 2", 4, 12, ok, 4},
      {"-3", 2, -3, ok, 2},
      {" + 7", 4, 7, ok, 4},
      {"- 0", 3, 0, ok, 3},
      {"24", 4, 24, ok, 4},  // the record ends inside the field
      {"", 4, 0, ok, 4},     // wholly beyond the end of the record
      {"12,345", 6, 12, ok, 3},
      {",5", 4, 0, ok, 1},
      {"1234,", 4, 1234, ok, 4},  // the comma lies after the field
      {"2147483647", 10, 2147483647, ok, 10},
      {"-2147483648", 11, std::numeric_limits<std::int32_t>::min(), ok, 11},
      {"2147483648", 10, 0, bad, 10},
      {"-2147483649", 11, 0, bad, 11},
      {"99999999999999999999999", 23, 0, bad, 23},
      {"000000000000000000000007", 24, 7, ok, 24},
      {"-", 1, 0, bad, 1},
      {"+ ", 2, 0, bad, 2},
      {"1-2", 3, 0, bad, 3},
      {"--1", 3, 0, bad, 3},
      {"1.5", 3, 0, bad, 3},
      {"1e3", 3, 0, bad, 3},
      {"\t12", 3, 0, bad, 3},
  };
  for (const auto& c : cases) {
    std::int32_t value = 99;
    std::size_t consumed = 0;
    EXPECT_EQ(read_integer_field(c.rest, c.width, value, consumed), c.status) << '"' << c.rest << '"';
    EXPECT_EQ(value, c.expected) << '"' << c.rest << '"';
    EXPECT_EQ(consumed, c.consumed) << '"' << c.rest << '"';
  }
}

struct RealCase {
  std::string_view rest;
  std::size_t width;
  int decimals;
  float expected;
  IoStatus status;
  std::size_t consumed;
};

void check_real(const RealCase& c) {
  float value = 99.0f;
  std::size_t consumed = 0;
  EXPECT_EQ(read_real_field(c.rest, c.width, c.decimals, value, consumed), c.status)
      << '"' << c.rest << "\" F" << c.width << '.' << c.decimals;
  EXPECT_EQ(value, c.expected) << '"' << c.rest << "\" F" << c.width << '.' << c.decimals;
  EXPECT_EQ(std::signbit(value), std::signbit(c.expected)) << '"' << c.rest << '"';
  EXPECT_EQ(consumed, c.consumed) << '"' << c.rest << '"';
}

TEST(EditInput, RealFields) {
  constexpr auto ok = IoStatus::Ok;
  constexpr auto bad = IoStatus::ConversionError;
  const RealCase cases[] = {
      {"      12.346", 12, 3, 12.346f, ok, 12},
      {"    -999.000", 12, 3, -999.0f, ok, 12},
      {"       0.500", 12, 3, 0.5f, ok, 12},
      // Without a period the last d digits are decimals; a period overrides d.
      {"       12345", 12, 3, 12.345f, ok, 12},
      {"        -999", 12, 3, -0.999f, ok, 12},
      {"7", 12, 3, 0.007f, ok, 12},
      {"5.", 12, 3, 5.0f, ok, 12},
      {".5", 12, 3, 0.5f, ok, 12},
      {"12345", 12, 0, 12345.0f, ok, 12},
      // Blanks anywhere are ignored; blank and missing fields read 0.0.
      {" 1 2 . 5 ", 9, 3, 12.5f, ok, 9},
      {"- 1.5", 5, 3, -1.5f, ok, 5},
      {"            ", 12, 3, 0.0f, ok, 12},
      {"", 12, 3, 0.0f, ok, 12},
      {"-0.0", 4, 1, -0.0f, ok, 4},
      // Exponents: E, D, Q in either case, or a sign right after the digits.
      {"1.25E2", 6, 3, 125.0f, ok, 6},
      {"1.25e+2", 7, 3, 125.0f, ok, 7},
      {"1D-3", 4, 0, 0.001f, ok, 4},
      {"2.5q1", 5, 3, 25.0f, ok, 5},
      {"2.5Q 1", 6, 3, 25.0f, ok, 6},
      {"1.5-3", 5, 3, 0.0015f, ok, 5},
      {"1.5 +2", 6, 3, 150.0f, ok, 6},
      {"15-3", 4, 1, 0.0015f, ok, 4},  // implied decimals, then the exponent
      {"125E2", 5, 2, 125.0f, ok, 5},
      // A comma ends the field early.
      {"1.5,2.5", 12, 3, 1.5f, ok, 4},
      {"12,", 12, 3, 0.012f, ok, 3},
      {",", 12, 3, 0.0f, ok, 1},
      // Infinity and not-a-number words, any case, optional sign.
      {"INF", 12, 3, std::numeric_limits<float>::infinity(), ok, 12},
      {"  -inf", 12, 3, -std::numeric_limits<float>::infinity(), ok, 12},
      {"Infinity", 12, 3, std::numeric_limits<float>::infinity(), ok, 12},
      {"-INFINITY", 12, 3, -std::numeric_limits<float>::infinity(), ok, 12},
      {"+ I n F", 12, 3, std::numeric_limits<float>::infinity(), ok, 12},
      // Anything else: 0.0 and a conversion error.
      {"abc", 12, 3, 0.0f, bad, 12},
      {"INFIN", 12, 3, 0.0f, bad, 12},
      {"NANA", 12, 3, 0.0f, bad, 12},
      {"NAN(1)", 12, 3, 0.0f, bad, 12},
      {"2024-01-19", 12, 3, 0.0f, bad, 12},
      {"1.2.3", 12, 3, 0.0f, bad, 12},
      {"1E5.5", 12, 3, 0.0f, bad, 12},
      {"1E", 12, 3, 0.0f, bad, 12},
      {"1.5-", 12, 3, 0.0f, bad, 12},
      {"E5", 12, 3, 0.0f, bad, 12},
      {".", 12, 3, 0.0f, bad, 12},
      {"-", 12, 3, 0.0f, bad, 12},
      {"--1", 12, 3, 0.0f, bad, 12},
      {"1E+-2", 12, 3, 0.0f, bad, 12},
      {"1x", 12, 3, 0.0f, bad, 12},
      {"\t1.0", 12, 3, 0.0f, bad, 12},
      {"1.0e39", 12, 3, 0.0f, bad, 12},  // too large for single precision
      {"-99999999999999999999999999999999999999999.", 50, 3, 0.0f, bad, 50},
      // Too small: a signed zero, no error.
      {"1e-50", 12, 3, 0.0f, ok, 12},
      {"-1e-50", 12, 3, -0.0f, ok, 12},
      {"1E-999999999999999999999999", 40, 3, 0.0f, ok, 40},
  };
  for (const auto& c : cases) check_real(c);
}

TEST(EditInput, NotANumberWords) {
  for (const std::string_view text : {"NAN", "nan", "-NaN", " + n a n "}) {
    float value = 1.0f;
    std::size_t consumed = 0;
    EXPECT_EQ(read_real_field(text, 12, 3, value, consumed), IoStatus::Ok) << text;
    EXPECT_TRUE(std::isnan(value)) << text;
  }
}

TEST(EditInput, RealFieldsRoundOnceToTheNearestFloat) {
  const float above_one = std::nextafter(1.0f, 2.0f);
  // 1 + 2^-24 is the midpoint between 1 and the next float: a tie, to even.
  const std::string midpoint = "1.000000059604644775390625";
  const RealCase cases[] = {
      {midpoint, 40, 3, 1.0f, IoStatus::Ok, 40},
      // Slightly above: rounding through double would give 1.0.
      {"1.000000059604644775390625000000001", 40, 3, above_one, IoStatus::Ok, 40},
      // The same digits with an implied point and an exponent.
      {"1000000059604644775390625000000001E-5", 40, 28, above_one, IoStatus::Ok, 40},
      {"0.1", 3, 0, 0.1f, IoStatus::Ok, 3},
      {"12345.678", 12, 3, 12345.678f, IoStatus::Ok, 12},
      {"3.4028235E38", 12, 3, std::numeric_limits<float>::max(), IoStatus::Ok, 12},
      {"1.4E-45", 12, 3, std::numeric_limits<float>::denorm_min(), IoStatus::Ok, 12},
  };
  for (const auto& c : cases) check_real(c);

  // Far more digits than any field of the system: the last one still counts.
  const std::string zeros(3000, '0');
  const std::string up = midpoint + zeros + "1";
  const std::string tie = midpoint + zeros;
  const std::string leading = "0." + zeros + "125E3000";
  const RealCase long_cases[] = {
      {up, up.size(), 3, above_one, IoStatus::Ok, up.size()},
      {tie, tie.size(), 3, 1.0f, IoStatus::Ok, tie.size()},
      {leading, leading.size(), 3, 0.125f, IoStatus::Ok, leading.size()},
  };
  for (const auto& c : long_cases) check_real(c);
}

TEST(EditInput, TableRowReadBack) {
  // (A16,<NL>F12.3): the written row of three values, and shorter records.
  const std::string_view row = "2024-01-19 13:00      12.346    -999.000       0.500";
  std::string label(19, '#');
  std::size_t consumed = 0;
  read_text_field(row, 16, label.data(), label.size(), consumed);
  EXPECT_EQ(label + ";", "2024-01-19 13:00   ;");
  std::string_view rest = row.substr(consumed);
  std::vector<float> values;
  for (int i = 0; i < 3; ++i) {
    float v = 99.0f;
    ASSERT_EQ(read_real_field(rest, 12, 3, v, consumed), IoStatus::Ok);
    values.push_back(v);
    rest = rest.substr(std::min(consumed, rest.size()));
  }
  EXPECT_EQ(values, (std::vector<float>{12.346f, -999.0f, 0.5f}));

  // A record that holds only the timestamp: every value field reads 0.0.
  rest = std::string_view(row).substr(16, 0);
  for (int i = 0; i < 3; ++i) {
    float v = 99.0f;
    ASSERT_EQ(read_real_field(rest, 12, 3, v, consumed), IoStatus::Ok);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(consumed, 12u);
  }
}

}  // namespace
}  // namespace kestrune

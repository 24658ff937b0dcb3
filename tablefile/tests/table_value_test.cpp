// SPDX-License-Identifier: Apache-2.0
// A value as the table writes it, outside the table: the F12.3 field without
// its blanks, and where the field would hold asterisks the number in full.
#include "tablefile/table_value.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kestrune::test {
namespace {

// One row of the table below: a float and the exact characters expected for it.
struct ValueCase {
  const char* what;
  // Held as a float, so a literal is rounded before it is formatted: 123456789 becomes 123456792,
  // because floats of that size lie 8 apart.
  float value;
  const char* text;
};

TEST(TableValue, WrittenAsTheTablesFieldWithoutBlanks) {
  constexpr float infinity = std::numeric_limits<float>::infinity();
  // The width limits come from counting characters, sign and period included: 99999992.000 fills
  // all twelve, while 100000000.000 and -10000000.000 need thirteen. Ties need values that binary
  // holds exactly: 0.0625 is 62.5 thousandths and goes to 62, 0.1875 is 187.5 and goes to 188.
  const ValueCase cases[] = {
      {"three decimals", 12.5F, "12.500"},
      {"the missing marker", -999.0F, "-999.000"},
      {"zero", 0.0F, "0.000"},
      {"negative zero shows no sign", -0.0F, "0.000"},
      {"a negative value that rounds to zero shows no sign", -0.0001F, "0.000"},
      {"the float nearest 0.0005 lies above it", 0.0005F, "0.001"},
      {"the float nearest 0.0025 lies below it", 0.0025F, "0.002"},
      {"a tie goes to the even digit, down", 0.0625F, "0.062"},
      {"a tie goes to the even digit, up", 0.1875F, "0.188"},
      {"a negative tie", -2.5625F, "-2.562"},
      {"all three decimals of the float", 1234567.875F, "1234567.875"},
      {"the largest value that fills the field", 99999992.0F, "99999992.000"},
      {"the lowest negative value that fills the field", -9999999.0F, "-9999999.000"},
      {"too wide for the field: in full", 100000000.0F, "100000000.000"},
      {"the float nearest 123456789", 123456789.0F, "123456792.000"},
      {"too wide for the field with its sign", -10000000.0F, "-10000000.000"},
      {"the largest float", std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.000"},
      {"infinity", infinity, "Infinity"},
      {"minus infinity", -infinity, "-Infinity"},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  for (const ValueCase& c : cases) {
    // Starts with text already in place, so a function that overwrote the string instead of
    // appending to it would fail every case.
    std::string text = "x,";
    append_table_value(text, c.value);
    EXPECT_EQ(text, std::string("x,") + c.text) << c.what;
  }
}

}  // namespace
}  // namespace kestrune::test

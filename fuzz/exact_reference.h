// SPDX-License-Identifier: Apache-2.0
// Reference conversions for the differential fuzzer, written apart from the
// library's own: decimal text to the nearest float by exact big-integer
// arithmetic, and a float in an Fw.d field with three decimals from the
// exact double product.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrune::fuzz {

// A number token: [sign] mantissa [exponent], the mantissa digits with an
// optional period and at least one digit, the exponent an E, D or Q (either
// case) with an optional sign, or a sign alone, followed by digits.
// False for anything else.
bool is_number_token(std::string_view token) noexcept;

struct ExactFloat {
  float value = 0.0F;
  bool overflow = false;  // the magnitude rounds beyond the largest float: value is infinity
};

// The float nearest to a number token (ties to even), by exact arithmetic.
ExactFloat exact_float(std::string_view token);

// The float as an F field of `width` characters and three decimals: the
// value rounded to thousandths, ties to even, right-justified; a negative
// value that rounds to zero without its sign; asterisks when it does not
// fit; NaN, Infinity and -Infinity right-justified.
std::string f_field_3(float value, std::size_t width);

}  // namespace kestrune::fuzz

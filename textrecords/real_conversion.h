// SPDX-License-Identifier: Apache-2.0
// Exact conversion of decimal numbers to binary reals.
//
// Every real the system reads goes through here: the value is rounded once,
// directly to the nearest single-precision number (ties to even), never
// through double precision first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrune {

// Significant digits a scanner keeps from a mantissa.  Every number that lies
// exactly halfway between two neighbouring doubles (or floats), and every
// overflow threshold, has at most 767 significant decimal digits.  So when a
// number has more, keeping the first kept_digits and one more non-zero
// (sticky) digit after them moves the number only strictly inside an interval
// that contains no such halfway point: it rounds the same way.
inline constexpr std::size_t kept_digits = 800;

// A decimal number taken apart by a scanner: `digits` holds only the
// characters 0-9 (leading and trailing zeros allowed, may be empty, which is
// zero); the value is digits x 10^exponent, negated when `negative`.
struct DecimalNumber {
  bool negative = false;
  std::string_view digits;
  std::int64_t exponent = 0;
};

// The nearest float.  Returns false when the magnitude is too large for
// single precision; the value is then infinity with the number's sign.
// Values too small for the smallest subnormal round to a signed zero.
bool to_float(const DecimalNumber& number, float& value) noexcept;

// The nearest double, for integer items given with a period or an exponent
// (converted as a number, then truncated).  Returns false on overflow.
bool to_double(const DecimalNumber& number, double& value) noexcept;

}  // namespace kestrune

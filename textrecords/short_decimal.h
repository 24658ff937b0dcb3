// The quick road for the numbers that fill the system's files: a plain
// decimal such as 1234.567 or -0.5, straight to the nearest float.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "textrecords/characters.h"

namespace kestrune {

// Powers of ten that a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads [sign] digits [. digits] from `begin` (at least one digit, at most 15
// in all, leading zeros included) and converts it to the nearest float, ties
// to even.  Without a period, the last `implied_decimals` digits are the
// fraction (0 to 22).  Returns the number of characters used, or 0, with
// `value` untouched, when the text does not start with that shape or the
// quick conversion cannot decide; the caller then takes the general road.
// What follows the number is the caller's to check.
//
// Why it is exact: the digits make a whole number below 10^15 < 2^53 and the
// power of ten is an exact double, so the double quotient is the exact value
// rounded once.  Rounding that to float gives the float nearest the exact
// value unless the double landed exactly on a point halfway between two
// floats (those points are doubles, so rounding to double never carries a
// value across one); that case is refused.
inline std::size_t short_decimal(const char* begin, const char* end, float& value,
                                 int implied_decimals = 0) noexcept {
  const char* p = begin;
  bool negative = false;
  if (p != end && charclass::is_sign(*p)) negative = *p++ == '-';
  std::uint64_t whole = 0;
  int digits = 0;
  int scale = implied_decimals;
  for (; p != end && charclass::is_digit(*p); ++p, ++digits) whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
  if (p != end && *p == '.') {
    scale = 0;
    for (++p; p != end && charclass::is_digit(*p); ++p, ++digits, ++scale) {
      whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
    }
  }
  if (digits == 0 || digits > 15 || scale < 0 || scale > 22) return 0;
  const double quotient = static_cast<double>(whole) / kExactPowersOfTen[scale];
  // The 29 bits a float does not keep are exactly one half: a tie the double
  // may have made.
  if ((std::bit_cast<std::uint64_t>(quotient) & 0x1fffffffu) == 0x10000000u) return 0;
  const auto f = static_cast<float>(quotient);
  value = negative ? -f : f;
  return static_cast<std::size_t>(p - begin);
}

// The length of a plain number at `begin`: [sign] digits [. digits] or
// [sign] . digits, at most 15 digits in all; 0 when none stands there.  Such
// a number always converts to a float without error, so this is the cheap
// check of a number that need not be converted.  What follows it is the
// caller's to check.
inline std::size_t plain_number_length(const char* begin, const char* end) noexcept {
  const char* p = begin;
  if (p != end && charclass::is_sign(*p)) ++p;
  const char* const first = p;
  while (p != end && charclass::is_digit(*p)) ++p;
  std::ptrdiff_t digits = p - first;
  if (p != end && *p == '.') {
    const char* const fraction = ++p;
    while (p != end && charclass::is_digit(*p)) ++p;
    digits += p - fraction;
  }
  if (digits == 0 || digits > 15) return 0;
  return static_cast<std::size_t>(p - begin);
}

}  // namespace kestrune

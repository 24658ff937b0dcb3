// The quick road for the numbers that fill the system's files: a plain
// decimal such as 1234.567 or -0.5, straight to the nearest float.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textrecords/characters.h"

namespace kestrune {

// Powers of ten that a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The float nearest whole / 10^scale, for whole < 2^53 and scale 0 to 22;
// false when the quick conversion cannot decide (see short_decimal).
inline bool exact_quotient(std::uint64_t whole, int scale, bool negative, float& value) noexcept {
  const double quotient = static_cast<double>(whole) / kExactPowersOfTen[scale];
  // The 29 bits a float does not keep are exactly one half: a tie the double
  // may have made.
  if ((std::bit_cast<std::uint64_t>(quotient) & 0x1fffffffu) == 0x10000000u) return false;
  const auto f = static_cast<float>(quotient);
  value = negative ? -f : f;
  return true;
}

// Adds the digits from p on to `whole`; returns where they end.
inline const char* take_digits(const char* p, const char* end, std::uint64_t& whole) noexcept {
  for (; p != end; ++p) {
    const auto d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - unsigned{'0'};
    if (d > 9) break;
    whole = whole * 10 + d;
  }
  return p;
}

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
inline std::size_t short_decimal(const char* begin, const char* end, float& value, int implied_decimals = 0) noexcept {
  const char* p = begin;
  bool negative = false;
  if (p != end && charclass::is_sign(*p)) negative = *p++ == '-';
  std::uint64_t whole = 0;
  const char* const first = p;
  p = take_digits(p, end, whole);
  std::ptrdiff_t digits = p - first;
  std::ptrdiff_t scale = implied_decimals;
  if (p != end && *p == '.') {
    const char* const fraction = ++p;
    p = take_digits(p, end, whole);
    scale = p - fraction;
    digits += scale;
  }
  if (digits == 0 || digits > 15 || scale < 0 || scale > 22) return 0;
  if (!exact_quotient(whole, static_cast<int>(scale), negative, value)) return 0;
  return static_cast<std::size_t>(p - begin);
}

// Eight characters as they lie in memory, the first in the lowest byte.
inline std::uint64_t load8(const char* p) noexcept {
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return x;
}

// The high bit of every byte of x (ASCII only) that is not a digit.
inline std::uint64_t non_digit_bytes(std::uint64_t x) noexcept {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  const std::uint64_t at_least_colon = x + 0x46 * ones;                 // high bit: byte >= '9' + 1
  const std::uint64_t below_zero = ~((x | 0x80 * ones) - 0x30 * ones);  // high bit: byte < '0'
  return (at_least_colon | below_zero) & 0x80 * ones;
}

// The value of eight digit characters (the first the most significant).
inline std::uint32_t eight_digits(std::uint64_t x) noexcept {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  x -= 0x30 * ones;
  x = x * 10 + (x >> 8);
  x = (((x & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
       (((x >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
      32;
  return static_cast<std::uint32_t>(x);
}

// The whole part of a plain F field eight characters wide: blanks, an
// optional minus sign, then at least one digit up to the eighth character,
// read eight characters at once.  False when the characters have another
// shape (the caller then reads them one by one).
inline bool whole_part_of_eight(const char* p, std::uint64_t& whole, bool& negative) noexcept {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  const std::uint64_t x = load8(p);
  if ((x & 0x80 * ones) != 0) return false;
  const std::uint64_t non_digits = non_digit_bytes(x);
  if ((non_digits >> 56) != 0) return false;  // the last character is no digit
  // The digits are the bytes above the highest non-digit; below them, blanks
  // and perhaps a minus sign right before the digits.
  const unsigned digits = non_digits == 0 ? 8 : static_cast<unsigned>(std::countl_zero(non_digits)) / 8;
  const std::uint64_t prefix = digits == 8 ? 0 : ~std::uint64_t{0} >> (8 * digits);
  const std::uint64_t odd = (x ^ 0x20 * ones) & prefix;  // zero for blanks
  negative = false;
  if (odd != 0) {
    if (odd != std::uint64_t{'-' ^ ' '} << (8 * (7 - digits))) return false;
    negative = true;
  }
  whole = eight_digits((x & ~prefix) | (0x30 * ones & prefix));
  return true;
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

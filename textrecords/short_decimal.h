// SPDX-License-Identifier: Apache-2.0
// The quick road for the numbers that fill the system's files: a plain
// decimal such as 1234.567 or -0.5, straight to the nearest float.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textrecords/characters.h"
#include "textrecords/digit_blocks.h"

namespace kestrune {

// Powers of ten that a double holds exactly.
inline constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The float nearest whole / 10^scale, for whole < 2^53 and scale 0 to 22;
// false when the quick conversion cannot decide (see short_decimal).
inline bool exact_quotient(std::uint64_t whole, int scale, bool negative, float& value) noexcept {
  const double quotient = static_cast<double>(whole) / exact_powers_of_ten[scale];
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

// One F12.3 field as tables hold it, read twelve characters at once: blanks,
// an optional minus sign, at least one digit up to the eighth character, the
// period, three digits.  Converts it to the nearest float as short_decimal
// would; false, with `value` untouched, for any other shape or when the
// quick conversion cannot decide (the caller then reads the field character
// by character).
[[gnu::always_inline]] inline bool f12_3_field(const char* p, float& value) noexcept {
  const std::uint64_t x = load8(p);
  const std::uint32_t t = load4(p + 8);
  if (((x | t) & 0x80 * every_byte) != 0) return false;  // ASCII only, for the byte arithmetic
  // The period, then three digits: bytes 0, d, d, d after the subtraction.  A
  // byte below its subtrahend wraps to a high bit (the borrow it passes on
  // only matters once the field has failed).
  const std::uint32_t f = t - 0x3030302Eu;
  if (((((f + 0x76767676u) | f) & 0x80808080u) | (f & 0xFFu)) != 0) return false;
  const std::uint32_t fraction = ((f >> 8) & 0xFFu) * 100 + ((f >> 16) & 0xFFu) * 10 + (f >> 24);
  // The whole part: the digits are the bytes above the last non-digit, which
  // must not be the eighth; below them, blanks and perhaps a minus sign right
  // before the digits.
  const std::uint64_t non_digits = non_digit_bytes(x);
  if ((non_digits >> 56) != 0) return false;
  // 8 x the number of digits: 8 to 64, the eighth byte being a digit.
  const auto digit_bits = static_cast<unsigned>(std::countl_zero(non_digits));
  const std::uint64_t prefix = (~std::uint64_t{0} >> 8) >> (digit_bits - 8);  // the bytes before the digits
  const std::uint64_t odd = (x ^ 0x20 * every_byte) & prefix;                 // zero for blanks
  const bool negative = odd != 0;                                             // then there are at most seven digits
  if (negative && odd != std::uint64_t{'-' ^ ' '} << (56 - digit_bits)) return false;
  const std::uint64_t whole = eight_digits((x & ~prefix) | (0x30 * every_byte & prefix));
  return exact_quotient(whole * 1000 + fraction, 3, negative, value);
}

#if defined(__SSE2__)
// f12_3_field with SSE2, for a field followed by at least four readable
// characters (sixteen are loaded): one comparison per character class gives
// a bit per character, the shape is checked on those bits, and the digits
// become pairs, then groups of four, by two multiply-adds (the grouping of
// simdjson's `parse_eight_digits_unrolled` in
// include/simdjson/westmere/numberparsing_defs.h).  Takes the same fields as
// f12_3_field and gives the same values.
inline bool f12_3_field_sse2(const char* p, float& value) noexcept {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Signed comparisons: a byte with its high bit set is below '0'.
  const __m128i digit =
      _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(x, _mm_set1_epi8('9' + 1)));
  const auto digits = static_cast<unsigned>(_mm_movemask_epi8(digit));
  const auto point = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('.'))));
  // Three decimals after the period in the ninth character, a digit before it.
  if ((digits & 0xF80u) != 0xE80u || (point & 0x100u) == 0) return false;
  // The whole part's digits: one run from the first digit to the eighth.
  const unsigned run = digits & 0xFFu;
  const unsigned first = run & (0u - run);
  if (run + first != 0x100u) return false;
  const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' '))));
  const auto minus = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('-'))));
  const unsigned before = first - 1;         // the characters before the digits
  const unsigned sign = first >> 1 & minus;  // a minus sign right before them
  if (((blanks | sign) & before) != before) return false;
  // Digit values, 0 for every other character; then pairs of digits in
  // 16-bit lanes (the period's lane holds the first decimal alone) and
  // groups of four in 32-bit lanes: 0-3, 4-7 and the three decimals.
  const __m128i v = _mm_and_si128(_mm_sub_epi8(x, _mm_set1_epi8('0')), digit);
  const __m128i pairs = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00FF)), _mm_set1_epi16(10)),
                                      _mm_srli_epi16(v, 8));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_set_epi16(1, 100, 1, 100, 1, 100, 1, 100));
  const auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(fours));
  const auto low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(fours, 4)));
  const auto fraction = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(fours, 8)));
  const std::uint64_t whole = std::uint64_t{high} * 10000 + low;
  return exact_quotient(whole * 1000 + fraction, 3, sign != 0, value);
}
#endif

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

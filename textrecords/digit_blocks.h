// SPDX-License-Identifier: Apache-2.0
// Digits eight at a time: characters loaded into a 64-bit word, checked and
// converted with a few whole-word operations instead of a loop over the
// characters.  The technique is the usual one of SIMD-within-a-register:
// one test of the high bit of every byte after an addition classifies eight
// characters at once, and eight digits become a number by three multiply-add
// steps that pair up neighbouring bytes, then 16-bit and 32-bit halves (and
// the reverse: a number split by multiply-shift divisions into 32-bit,
// 16-bit and 8-bit halves becomes its eight digits).
//
// Words hold the characters in reading order from the lowest byte up, on
// every machine; loads and stores go through memcpy.
//
// The same idea at a wider scale: the classes of 64 characters as four 64-bit
// masks, one bit per character, built with SSE2 byte comparisons where the
// machine has them and by a plain loop elsewhere (the bitmaps follow
// simdjson's `json_character_block::classify` in src/westmere.cpp).
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kestrune {

inline constexpr std::uint64_t every_byte = 0x0101010101010101ULL;

// Eight characters as they lie in memory, the first in the lowest byte.
inline std::uint64_t load8(const char* p) noexcept {
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return x;
}

// Four characters, the first in the lowest byte.
inline std::uint32_t load4(const char* p) noexcept {
  std::uint32_t x;
  std::memcpy(&x, p, 4);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap32(x);
  return x;
}

// Stores the eight characters of x, the lowest byte first.
inline void store8(char* p, std::uint64_t x) noexcept {
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  std::memcpy(p, &x, 8);
}

// The high bit of every byte of x (ASCII only) that is not a digit.
inline std::uint64_t non_digit_bytes(std::uint64_t x) noexcept {
  const std::uint64_t at_least_colon = x + 0x46 * every_byte;                       // high bit: byte >= '9' + 1
  const std::uint64_t below_zero = ~((x | 0x80 * every_byte) - 0x30 * every_byte);  // high bit: byte < '0'
  return (at_least_colon | below_zero) & 0x80 * every_byte;
}

// As non_digit_bytes for any bytes: the lowest byte flagged is the first
// that is not a digit (bytes above it may be flagged wrongly, as a byte of
// 0x80 or more carries into the next one).
inline std::uint64_t first_non_digit_byte(std::uint64_t x) noexcept {
  return non_digit_bytes(x) | (x & 0x80 * every_byte);
}

// The value of eight digit characters (the first the most significant):
// the SWAR form of fast_float's `parse_eight_digits_unrolled` in
// include/fast_float/ascii_number.h.
inline std::uint32_t eight_digits(std::uint64_t x) noexcept {
  x -= 0x30 * every_byte;
  x = x * 10 + (x >> 8);  // each 16-bit lane: two digits in its low byte
  x = (((x & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
       (((x >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
      32;
  return static_cast<std::uint32_t>(x);
}

// The eight decimal digits of v < 10^8, leading zeros included, as byte
// values 0 to 9 (not characters), the most significant in the lowest byte.
inline std::uint64_t eight_digit_values(std::uint32_t v) noexcept {
  // Halves of four digits in 32-bit lanes, the leading half in the low lane.
  const std::uint64_t y = std::uint64_t{v / 10000} | (std::uint64_t{v % 10000} << 32);
  // y / 100 in each lane: y x 10486 / 2^20 is exact for y < 10^4, and the
  // product stays inside its lane.
  std::uint64_t z = ((y * 10486) >> 20) & 0x0000007F0000007FULL;
  z |= (y - z * 100) << 16;  // 16-bit lanes of two digits
  // z / 10 in each lane: z x 103 / 2^10 is exact for z < 100.
  std::uint64_t t = ((z * 103) >> 10) & 0x000F000F000F000FULL;
  t |= (z - t * 10) << 8;
  return t;
}

// The high bit of every byte of x, digit values 0 to 9, that is not zero.
inline std::uint64_t nonzero_digit_bytes(std::uint64_t digit_values) noexcept {
  return (digit_values + 0x7F * every_byte) & 0x80 * every_byte;
}

// The number of bits set in x, counted in a register: pairs, then nibbles,
// then bytes summed by one multiplication (the usual SWAR bit count).
inline int count_bits_portable(std::uint64_t x) noexcept {
  x -= (x >> 1) & 0x5555555555555555ULL;
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
  return static_cast<int>((x * every_byte) >> 56);
}

// The number of bits set in x.  Without the POPCNT instruction (the x86-64
// baseline) std::popcount is a call into the compiler's runtime library;
// the count in a register costs a dozen instructions and no call.
inline int count_bits(std::uint64_t x) noexcept {
#if defined(__POPCNT__) || !(defined(__x86_64__) || defined(_M_X64))
  return std::popcount(x);
#else
  return count_bits_portable(x);
#endif
}

// The classes of 64 characters, bit i for character i.
struct CharacterClasses {
  std::uint64_t digit = 0;   // 0 to 9
  std::uint64_t blank = 0;   // blank or tab
  std::uint64_t period = 0;  // .
  std::uint64_t sign = 0;    // + or -
};

// The classes of the 64 characters from p, one character at a time.
inline CharacterClasses classify64_portable(const char* p) noexcept {
  CharacterClasses c;
  for (unsigned i = 0; i < 64; ++i) {
    const char x = p[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (x >= '0' && x <= '9') c.digit |= bit;
    if (x == ' ' || x == '\t') c.blank |= bit;
    if (x == '.') c.period |= bit;
    if (x == '+' || x == '-') c.sign |= bit;
  }
  return c;
}

#if defined(__SSE2__)
// The same, sixteen characters per comparison.
inline CharacterClasses classify64_sse2(const char* p) noexcept {
  CharacterClasses c;
  for (int i = 0; i < 4; ++i) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    // Signed comparisons: a byte with its high bit set is below '0'.
    const __m128i digit =
        _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(x, _mm_set1_epi8('9' + 1)));
    const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t')));
    const __m128i period = _mm_cmpeq_epi8(x, _mm_set1_epi8('.'));
    const __m128i sign = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('-')), _mm_cmpeq_epi8(x, _mm_set1_epi8('+')));
    const auto shift = static_cast<unsigned>(16 * i);
    c.digit |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(digit))} << shift;
    c.blank |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(blank))} << shift;
    c.period |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(period))} << shift;
    c.sign |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(sign))} << shift;
  }
  return c;
}
#endif

// The classes of the 64 characters from p, by the quickest form the machine has.
inline CharacterClasses classify64(const char* p) noexcept {
#if defined(__SSE2__)
  return classify64_sse2(p);
#else
  return classify64_portable(p);
#endif
}

// Digits and periods among 16 characters, bit i for character i.
struct DigitsAndPeriods {
  unsigned digit = 0;
  unsigned period = 0;
};

inline DigitsAndPeriods digits_and_periods16_portable(const char* p) noexcept {
  DigitsAndPeriods c;
  for (unsigned i = 0; i < 16; ++i) {
    c.digit |= (p[i] >= '0' && p[i] <= '9' ? 1U : 0U) << i;
    c.period |= (p[i] == '.' ? 1U : 0U) << i;
  }
  return c;
}

#if defined(__SSE2__)
inline DigitsAndPeriods digits_and_periods16_sse2(const char* p) noexcept {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i digit =
      _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(x, _mm_set1_epi8('9' + 1)));
  return {static_cast<unsigned>(_mm_movemask_epi8(digit)),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('.'))))};
}
#endif

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
#include "tablefile/canonical_cells.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "tablefile/table_format.h"
#include "textrecords/digit_blocks.h"
#include "textrecords/edit_input.h"
#include "textrecords/short_decimal.h"

namespace kestrune {
namespace {

static_assert(table_value_width == 12 && table_value_decimals == 3, "canonical cells are F12.3 fields");

// The five characters of a whole part of five digits, characters 4 to 8 of
// the field, as a number in their reading order: compared as numbers they
// compare as the whole parts do.
inline std::uint64_t five_digit_characters(const char* field) noexcept {
  return __builtin_bswap64(load8(field)) & 0xFFFFFFFFFFULL;
}
constexpr std::uint64_t bound_characters = 0x3136333834ULL;  // "16384"
static_assert(canonical_bound == 16384);

// The thousandths of a canonical cell's value, its sign aside: the whole
// part's characters, blanks and a minus sign before them taken as zeros,
// eight at a time, then the three decimals.  `negative` says whether a
// minus sign stands before them.
inline std::uint32_t thousandths(const char* field, bool& negative) noexcept {
  const std::uint64_t x = load8(field);
  const std::uint64_t digits = (x & 0x10 * every_byte) >> 4;  // 1 in each byte that is a digit
  const std::uint64_t digit_bytes = digits * 0xFF;            // blanks and '-' have bit 4 clear
  negative = (x & ~digit_bytes) != (0x20 * every_byte & ~digit_bytes);
  const std::uint32_t whole = eight_digits((x & digit_bytes) | (0x30 * every_byte & ~digit_bytes));
  return whole * 1000 + static_cast<std::uint32_t>(field[9] - '0') * 100 +
         static_cast<std::uint32_t>(field[10] - '0') * 10 + static_cast<std::uint32_t>(field[11] - '0');
}

// A five-digit whole part from the bound on (one below it needs no check)
// that reads back to itself all the same.  Beyond the bound the floats lie
// 2^-k apart, k being 9 up to 32767, 8 up to 65535 and 7 beyond, and they
// fall on the whole numbers: the float nearest W.fff is W + m / 2^k, m the
// whole number nearest fff x 2^k / 1000 (never a tie: 2^k does not divide
// 1000 x odd numbers), so it depends on the decimals fff and on k alone
// whether the write gives the text back.  The write gives the thousandths
// nearest 1000 m / 2^k, ties to even: the text comes back when they are
// fff.  An m of 2^k, the next whole number, never gives fff back.
struct FractionsThatComeBack {
  std::uint64_t bits[16] = {};  // bit fff: the decimals fff come back
};

constexpr FractionsThatComeBack fractions_that_come_back(unsigned k) {
  FractionsThatComeBack table;
  const std::uint64_t spacing = std::uint64_t{1} << k;
  for (std::uint64_t fff = 0; fff < 1000; ++fff) {
    const std::uint64_t m = (2 * fff * spacing + 1000) / 2000;  // nearest, no tie
    const std::uint64_t scaled = 1000 * m;
    std::uint64_t back = scaled / spacing;
    const std::uint64_t rest = scaled % spacing;
    if (2 * rest > spacing || (2 * rest == spacing && back % 2 == 1)) ++back;
    if (back == fff) table.bits[fff / 64] |= std::uint64_t{1} << (fff % 64);
  }
  return table;
}

constexpr FractionsThatComeBack beyond_bound_fractions[3] = {fractions_that_come_back(9), fractions_that_come_back(8),
                                                             fractions_that_come_back(7)};
constexpr std::uint64_t from_2_15_characters = 0x3332373638ULL;  // "32768"
constexpr std::uint64_t from_2_16_characters = 0x3635353336ULL;  // "65536"

inline bool beyond_bound_reads_back(const char* field) noexcept {
  const std::uint64_t whole = five_digit_characters(field);
  const unsigned range = (whole >= from_2_15_characters ? 1U : 0U) + (whole >= from_2_16_characters ? 1U : 0U);
  const auto fff = static_cast<unsigned>((field[9] - '0') * 100 + (field[10] - '0') * 10 + (field[11] - '0'));
  return ((beyond_bound_fractions[range].bits[fff / 64] >> (fff % 64)) & 1U) != 0;
}

// A five-digit whole part: within the bound, or beyond it a value that reads
// back to itself all the same.
inline bool five_digits_read_back(const char* field) noexcept {
  return five_digit_characters(field) < bound_characters || beyond_bound_reads_back(field);
}

}  // namespace

bool canonical_cell(const char* field) noexcept {
  const std::uint64_t x = load8(field);
  const std::uint32_t t = load4(field + 8);
  if (((x | t) & 0x80 * every_byte) != 0) return false;  // ASCII only, for the byte arithmetic
  // The period, then three digits: bytes 0, d, d, d after the subtraction (a
  // byte below its subtrahend wraps to a high bit; the borrow it passes on
  // only matters once the field has failed).
  const std::uint32_t f = t - 0x3030302Eu;
  if (((((f + 0x76767676u) | f) & 0x80808080u) | (f & 0xFFu)) != 0) return false;
  // The whole part: the bytes above the last non-digit, one to five of them
  // (so at least three bytes lie below them), ending at the eighth.
  const std::uint64_t non_digits = non_digit_bytes(x);
  if ((non_digits >> 56) != 0) return false;
  const auto digit_bits = static_cast<unsigned>(std::countl_zero(non_digits));  // 8 x the digits
  if (digit_bits > 40) return false;
  const std::uint64_t prefix = ~std::uint64_t{0} >> digit_bits;  // the bytes before the digits
  const std::uint64_t odd = (x ^ 0x20 * every_byte) & prefix;    // zero for blanks
  const bool negative = odd != 0;
  if (negative && odd != std::uint64_t{'-' ^ ' '} << (56 - digit_bits)) return false;
  const auto lead = static_cast<char>(x >> (64 - digit_bits));
  if (digit_bits > 8 && lead == '0') return false;                                        // a leading zero
  if (negative && digit_bits == 8 && lead == '0' && (t >> 8) == 0x303030u) return false;  // -0.000
  return digit_bits != 40 || five_digits_read_back(field);
}

#if defined(__SSE2__)
namespace {

// Bit i of a mask stands for character i of four cells side by side.
constexpr std::uint64_t four_cells(std::uint64_t cell_bits) noexcept {
  return cell_bits | cell_bits << 12 | cell_bits << 24 | cell_bits << 36;
}
constexpr std::uint64_t every_character = (std::uint64_t{1} << 48) - 1;
constexpr std::uint64_t points = four_cells(0x100);             // the period, ninth
constexpr std::uint64_t fixed_digits = four_cells(0xE80);       // the eighth, and the three decimals
constexpr std::uint64_t after_first = four_cells(0x0FE);        // the second to the eighth
constexpr std::uint64_t first_three = four_cells(0x007);        // never a digit: at most five
constexpr std::uint64_t fourth_to_seventh = four_cells(0x078);  // where a leading zero can stand
constexpr std::uint64_t fourth = four_cells(0x008);             // a fifth digit from the point
constexpr std::uint64_t starts = four_cells(0x001);

struct ClassMasks {
  std::uint64_t digit = 0;
  std::uint64_t blank = 0;
  std::uint64_t minus = 0;
  std::uint64_t point = 0;
  std::uint64_t zero = 0;
};

// The classes of the sixteen characters at p, into bits shift to shift + 15.
inline void classify16(const char* p, unsigned shift, ClassMasks& m) noexcept {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i above_zero = _mm_sub_epi8(x, _mm_set1_epi8('0'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(above_zero, _mm_set1_epi8(9)), above_zero);
  const auto bits = [shift](__m128i v) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(v))} << shift;
  };
  m.digit |= bits(digit);
  m.blank |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')));
  m.minus |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('-')));
  m.point |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('.')));
  m.zero |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('0')));
}

// Whether the four cells of 48 characters at `cells` are canonical: the
// shape of each checked on bit masks of all four at once, the five-digit
// whole parts one by one.
bool four_canonical_cells(const char* cells) noexcept {
  ClassMasks m;
  classify16(cells, 0, m);
  classify16(cells + 16, 16, m);
  classify16(cells + 32, 32, m);
  const std::uint64_t d = m.digit;
  const std::uint64_t digit_before = d << 1;
  const std::uint64_t wrong = (m.point ^ points) | ((d & fixed_digits) ^ fixed_digits) |
                              ((m.blank | m.minus | d | m.point) ^ every_character) |
                              (digit_before & ~d & after_first) |                // a digit, then no digit
                              ((m.minus << 1) & ~d & every_character) |          // a minus sign, then no digit
                              (d & first_three) |                                // more than five digits
                              (d & ~digit_before & fourth_to_seventh & m.zero);  // a leading zero
  if (wrong != 0) return false;
  // -0.000: a minus sign before a whole part 0, then three zeros.
  for (std::uint64_t minus_zero = m.minus >> 6 & m.zero >> 7 & starts; minus_zero != 0; minus_zero &= minus_zero - 1) {
    if (std::memcmp(cells + std::countr_zero(minus_zero) + 9, "000", 3) == 0) return false;
  }
  for (std::uint64_t five = d & fourth; five != 0; five &= five - 1) {
    if (!five_digits_read_back(cells + std::countr_zero(five) - 3)) return false;
  }
  return true;
}

}  // namespace
#endif

void read_canonical_row(std::string_view record, std::span<float> values) noexcept {
  const char* cell = record.data() + table_label_width;
  for (float& value : values) {
    bool negative = false;
    const std::uint32_t n = thousandths(cell, negative);
    // Below 2^24 thousandths both n and 1000 are floats, and one division
    // rounds n / 1000 to the nearest float as the reading does.
    float v = 0.0F;
    if (n < (std::uint32_t{1} << 24)) {
      v = static_cast<float>(n) / 1000.0F;
    } else if (!exact_quotient(n, 3, false, v)) {
      (void)read_real_field_general(std::string_view(cell, table_value_width), table_value_decimals, v);
      v = std::fabs(v);
    }
    value = negative ? -v : v;
    cell += table_value_width;
  }
}

bool canonical_row(std::string_view record, std::size_t locations) noexcept {
  if (record.size() != table_label_width + table_value_width * locations) return false;
  const char* cell = record.data() + table_label_width;
  std::size_t left = locations;
#if defined(__SSE2__)
  for (; left >= 4; left -= 4, cell += 4 * table_value_width) {
    if (!four_canonical_cells(cell)) return false;
  }
#endif
  for (; left > 0; --left, cell += table_value_width) {
    if (!canonical_cell(cell)) return false;
  }
  return true;
}

}  // namespace kestrune

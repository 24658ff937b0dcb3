// SPDX-License-Identifier: Apache-2.0
#include "tablefile/canonical_cells.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#include <immintrin.h>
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

// Bit i of a mask stands for character i of a group of cells side by side:
// four on SSE2, in 48 characters, five on AVX2, in the first 60 of 64.
struct GroupPattern {
  std::uint64_t every_character;    // the group's characters
  std::uint64_t points;             // the period, ninth
  std::uint64_t fixed_digits;       // the eighth, and the three decimals
  std::uint64_t after_first;        // the second to the eighth
  std::uint64_t first_three;        // never a digit: at most five
  std::uint64_t fourth_to_seventh;  // where a leading zero can stand
  std::uint64_t fourth;             // a fifth digit from the point
  std::uint64_t starts;             // the first
};

constexpr std::uint64_t in_each_cell(unsigned cells, std::uint64_t cell_bits) noexcept {
  std::uint64_t mask = 0;
  for (unsigned i = 0; i < cells; ++i) mask |= cell_bits << (12 * i);
  return mask;
}

constexpr GroupPattern group_pattern(unsigned cells) noexcept {
  return {in_each_cell(cells, 0xFFF), in_each_cell(cells, 0x100), in_each_cell(cells, 0xE80),
          in_each_cell(cells, 0x0FE), in_each_cell(cells, 0x007), in_each_cell(cells, 0x078),
          in_each_cell(cells, 0x008), in_each_cell(cells, 0x001)};
}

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

// Whether the group of cells at `cells`, of classes `m`, is canonical: the
// shape of each checked on the bit masks of all at once, the five-digit
// whole parts and the candidates for -0.000 one by one.
[[gnu::always_inline]] inline bool canonical_group(const char* cells, const ClassMasks& m,
                                                   const GroupPattern& p) noexcept {
  const std::uint64_t d = m.digit;
  const std::uint64_t digit_before = d << 1;
  const std::uint64_t wrong = ((m.point & p.every_character) ^ p.points) | ((d & p.fixed_digits) ^ p.fixed_digits) |
                              (((m.blank | m.minus | d | m.point) & p.every_character) ^ p.every_character) |
                              (digit_before & ~d & p.after_first) |                // a digit, then no digit
                              ((m.minus << 1) & ~d & p.every_character) |          // a minus sign, then no digit
                              (d & p.first_three) |                                // more than five digits
                              (d & ~digit_before & p.fourth_to_seventh & m.zero);  // a leading zero
  if (wrong != 0) return false;
  // -0.000: a minus sign before a whole part 0, then three zeros.
  for (std::uint64_t minus_zero = m.minus >> 6 & m.zero >> 7 & p.starts; minus_zero != 0;
       minus_zero &= minus_zero - 1) {
    if (std::memcmp(cells + std::countr_zero(minus_zero) + 9, "000", 3) == 0) return false;
  }
  for (std::uint64_t five = d & p.fourth; five != 0; five &= five - 1) {
    if (!five_digits_read_back(cells + std::countr_zero(five) - 3)) return false;
  }
  return true;
}

constexpr GroupPattern four = group_pattern(4);

// Whether the four cells of 48 characters at `cells` are canonical.
bool four_canonical_cells(const char* cells) noexcept {
  ClassMasks m;
  classify16(cells, 0, m);
  classify16(cells + 16, 16, m);
  classify16(cells + 32, 32, m);
  return canonical_group(cells, m, four);
}

}  // namespace
#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
// On Windows GCC cannot align the 32-byte values AVX2 code keeps on the
// stack: the road is left out there.
#define KESTRUNE_CELLS_AVX2 1
namespace {

constexpr GroupPattern five = group_pattern(5);

[[gnu::target("avx2")]] inline std::uint64_t bits32(__m256i v, unsigned shift) noexcept {
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(v))} << shift;
}

// The classes of the 32 characters at p, into bits shift to shift + 31.
[[gnu::target("avx2")]] inline void classify32(const char* p, unsigned shift, ClassMasks& m) noexcept {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i above_zero = _mm256_sub_epi8(x, _mm256_set1_epi8('0'));
  const __m256i digit = _mm256_cmpeq_epi8(_mm256_min_epu8(above_zero, _mm256_set1_epi8(9)), above_zero);
  m.digit |= bits32(digit, shift);
  m.blank |= bits32(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(' ')), shift);
  m.minus |= bits32(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('-')), shift);
  m.point |= bits32(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('.')), shift);
  m.zero |= bits32(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('0')), shift);
}

// The cells from `cell` checked five at a time (60 characters) while 64
// characters are there to load before `end`; `left` counts the cells not
// checked yet and `cell` moves to the first of them.
[[gnu::target("avx2")]] bool five_at_a_time(const char*& cell, const char* end, std::size_t& left) noexcept {
  for (; left >= 5 && end - cell >= 64; left -= 5, cell += 5 * table_value_width) {
    ClassMasks m;
    classify32(cell, 0, m);
    classify32(cell + 32, 32, m);
    if (!canonical_group(cell, m, five)) return false;
  }
  return true;
}

bool has_avx2() noexcept {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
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

bool canonical_row(std::string_view record, std::size_t locations, CellRoads roads) noexcept {
  if (record.size() != table_label_width + table_value_width * locations) return false;
  const char* cell = record.data() + table_label_width;
  std::size_t left = locations;
#if defined(KESTRUNE_CELLS_AVX2)
  if (left >= 5 && roads == CellRoads::Quickest && has_avx2() &&
      !five_at_a_time(cell, record.data() + record.size(), left)) {
    return false;
  }
#else
  (void)roads;
#endif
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

// SPDX-License-Identifier: Apache-2.0
#include "tablefile/canonical_cells.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "tablefile/table_format.h"
#include "textrecords/avx2_roads.h"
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

// Bit i of a mask stands for character i of four cells side by side, 48
// characters.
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

#if defined(KESTRUNE_AVX2_ROADS)
namespace {

// Eight cells are 96 characters, three 32-byte vectors, after which the
// cells' pattern starts again: each character's place in its cell is fixed
// by its place in the group.  A character's class is a bit, looked up by
// its two halves (the lookups give nothing for a character of no class);
// '0' is a digit and a zero at once.
namespace cls {
constexpr std::uint8_t blank = 0x01;
constexpr std::uint8_t minus = 0x02;
constexpr std::uint8_t point = 0x04;
constexpr std::uint8_t digit = 0x08;
constexpr std::uint8_t zero = 0x10;
}  // namespace cls

struct alignas(32) Lanes {
  std::uint8_t byte[32];
};

// The 32 bytes of vector j of a group, byte i being `in_cell` at the
// character's place in its cell.
template <typename InCell>
constexpr Lanes group_lanes(unsigned j, InCell in_cell) noexcept {
  Lanes lanes{};
  for (unsigned i = 0; i < 32; ++i) lanes.byte[i] = in_cell((32 * j + i) % 12);
  return lanes;
}

template <typename InCell>
constexpr std::array<Lanes, 3> per_vector(InCell in_cell) noexcept {
  return {group_lanes(0, in_cell), group_lanes(1, in_cell), group_lanes(2, in_cell)};
}

// The classes a character may have at each place: blanks, a minus sign
// from the third on, digits from the fourth (at most five), the unit digit
// eighth, the period ninth and three decimals.
constexpr auto allowed = per_vector([](unsigned place) -> std::uint8_t {
  using namespace cls;
  if (place < 2) return blank;
  if (place == 2) return blank | minus;
  if (place < 7) return blank | minus | digit | zero;
  if (place == 8) return point;
  return digit;
});
// Places where what may follow the character before is not checked: the
// first (the character before is another cell's) and from the period on.
constexpr auto unchained =
    per_vector([](unsigned place) -> std::uint8_t { return place == 0 || place > 7 ? 0xFF : 0; });
// Where a zero would be a leading zero if no digit stood before it.
constexpr auto leading_zero_places =
    per_vector([](unsigned place) -> std::uint8_t { return place >= 3 && place <= 6 ? cls::zero : 0; });
// Where a zero after a minus sign may begin -0.000.
constexpr auto unit_zero_place = per_vector([](unsigned place) -> std::uint8_t { return place == 7 ? cls::zero : 0; });

// Class bits by the low half of a character, and by its high half (each
// table stands in both 128-bit halves of the vector, which look up apart).
constexpr Lanes low_half_classes = [] {
  Lanes l{};
  for (unsigned lane = 0; lane < 2; ++lane) {
    l.byte[16 * lane] = cls::blank | cls::digit | cls::zero;
    for (unsigned d = 1; d <= 9; ++d) l.byte[16 * lane + d] = cls::digit;
    l.byte[16 * lane + 0xD] = cls::minus;
    l.byte[16 * lane + 0xE] = cls::point;
  }
  return l;
}();
constexpr Lanes high_half_classes = [] {
  Lanes l{};
  for (unsigned lane = 0; lane < 2; ++lane) {
    l.byte[16 * lane + 2] = cls::blank | cls::minus | cls::point;
    l.byte[16 * lane + 3] = cls::digit | cls::zero;
  }
  return l;
}();
// What may follow a character of each class within a whole part: after
// blanks, blanks, the sign or a first digit other than a leading zero;
// after the sign, a first digit; after a digit, digits.  (A zero counts as
// a leading one only where the class of the character is the zero alone,
// below.)
constexpr Lanes followers = [] {
  Lanes l{};
  for (unsigned lane = 0; lane < 2; ++lane) {
    l.byte[16 * lane + cls::blank] = cls::blank | cls::minus | cls::digit;
    l.byte[16 * lane + cls::minus] = cls::digit;
    l.byte[16 * lane + cls::digit] = cls::digit | cls::zero;
  }
  return l;
}();

[[gnu::target("avx2")]] inline __m256i lanes(const Lanes& l) noexcept {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(l.byte));
}

[[gnu::target("avx2")]] inline __m256i classes_of(__m256i x) noexcept {
  const __m256i low = _mm256_and_si256(x, _mm256_set1_epi8(0x0F));
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(x, 4), _mm256_set1_epi8(0x0F));
  return _mm256_and_si256(_mm256_shuffle_epi8(lanes(low_half_classes), low),
                          _mm256_shuffle_epi8(lanes(high_half_classes), high));
}

// For every cell, where its word 3c + part would lie in vector j if it
// lay there.
constexpr VectorWords word_picks(int part, int j) noexcept {
  VectorWords picks{};
  for (int c = 0; c < 8; ++c) picks.word[c] = (3 * c + part - 8 * j) & 7;
  return picks;
}

constexpr VectorWords picks[3][3] = {{word_picks(0, 0), word_picks(0, 1), word_picks(0, 2)},
                                     {word_picks(1, 0), word_picks(1, 1), word_picks(1, 2)},
                                     {word_picks(2, 0), word_picks(2, 1), word_picks(2, 2)}};

// Four characters of each of the eight cells, those from place 4 * part
// on, one cell to a 32-bit lane: cell c's are the group's 32-bit word
// 3c + part, found in one of its three vectors.
[[gnu::target("avx2")]] inline __m256i cell_words(const __m256i (&x)[3], int part) noexcept {
  const __m256i from0 = picked(x[0], picks[part][0]);
  const __m256i from1 = picked(x[1], picks[part][1]);
  const __m256i from2 = picked(x[2], picks[part][2]);
  // Words 0-7 lie in the first vector, 8-15 in the second, 16-23 in the
  // third: cells 0-1 always in the first, 3-4 in the second, 6-7 in the
  // third; cell 2's word 8 and cell 5's words 16 and 17 in the next one.
  const __m256i first_two =
      part == 2 ? _mm256_blend_epi32(from0, from1, 0b11111100) : _mm256_blend_epi32(from0, from1, 0b11111000);
  return part == 0 ? _mm256_blend_epi32(first_two, from2, 0b11000000)
                   : _mm256_blend_epi32(first_two, from2, 0b11100000);
}

// Whether each of the eight cells whose shape is canonical has a whole
// part below the bound or reads back to itself all the same: the cells
// beyond it looked up, eight at once, in the tables of the decimals that
// come back.  A lane of all ones for each cell that does not.
[[gnu::target("avx2")]] inline __m256i beyond_bound_and_not_back(const __m256i (&x)[3]) noexcept {
  const __m256i zeros = _mm256_set1_epi8('0');
  // The digits; blanks, minus signs and the period count as 0.
  const __m256i first = _mm256_subs_epu8(cell_words(x, 0), zeros);
  const __m256i middle = _mm256_subs_epu8(cell_words(x, 1), zeros);
  const __m256i last = _mm256_subs_epu8(cell_words(x, 2), zeros);
  // The whole part: the fourth character (a fifth digit from the point),
  // then the four to the point.
  const __m256i to_point =
      _mm256_madd_epi16(_mm256_maddubs_epi16(middle, _mm256_set1_epi16(0x010A)), _mm256_set1_epi32(0x00010064));
  const __m256i whole =
      _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(first, 24), _mm256_set1_epi32(10000)), to_point);
  const __m256i beyond = _mm256_cmpgt_epi32(whole, _mm256_set1_epi32(canonical_bound - 1));
  const __m256i decimals =
      _mm256_madd_epi16(_mm256_maddubs_epi16(last, _mm256_set1_epi32(0x010A6400)), _mm256_set1_epi16(1));
  // Which table: 0 below 2^15, 1 below 2^16, 2 beyond.
  const __m256i range =
      _mm256_sub_epi32(_mm256_setzero_si256(), _mm256_add_epi32(_mm256_cmpgt_epi32(whole, _mm256_set1_epi32(32767)),
                                                                _mm256_cmpgt_epi32(whole, _mm256_set1_epi32(65535))));
  const __m256i bit = _mm256_add_epi32(_mm256_slli_epi32(range, 10), decimals);
  const __m256i word =
      _mm256_i32gather_epi32(reinterpret_cast<const int*>(beyond_bound_fractions), _mm256_srli_epi32(bit, 5), 4);
  const __m256i back =
      _mm256_and_si256(_mm256_srlv_epi32(word, _mm256_and_si256(bit, _mm256_set1_epi32(31))), _mm256_set1_epi32(1));
  return _mm256_andnot_si256(_mm256_cmpeq_epi32(back, _mm256_set1_epi32(1)), beyond);
}

// The cells from `cell` checked eight at a time while eight are left;
// `left` counts the cells not checked yet and `cell` moves to the first of
// them.
[[gnu::target("avx2")]] bool eight_at_a_time(const char*& cell, std::size_t& left) noexcept {
  for (; left >= 8; left -= 8, cell += 8 * table_value_width) {
    __m256i x[3];
    __m256i before = _mm256_setzero_si256();  // the classes of the vector before
    __m256i wrong = _mm256_setzero_si256();
    __m256i minus_zero = _mm256_setzero_si256();
#pragma GCC unroll 3
    for (unsigned j = 0; j < 3; ++j) {
      x[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cell + 32 * j));
      const __m256i c = classes_of(x[j]);
      // Each character's class beside the class of the one before it.
      const __m256i previous = _mm256_alignr_epi8(c, _mm256_permute2x128_si256(before, c, 0x21), 15);
      before = c;
      // A zero where a leading zero would stand is the zero alone: only a
      // digit may stand before it.
      const __m256i own = _mm256_xor_si256(c, _mm256_srli_epi16(_mm256_and_si256(c, lanes(leading_zero_places[j])), 1));
      const __m256i may = _mm256_and_si256(
          lanes(allowed[j]), _mm256_or_si256(_mm256_shuffle_epi8(lanes(followers), previous), lanes(unchained[j])));
      wrong = _mm256_or_si256(wrong, _mm256_cmpeq_epi8(_mm256_and_si256(own, may), _mm256_setzero_si256()));
      minus_zero =
          _mm256_or_si256(minus_zero, _mm256_min_epu8(_mm256_and_si256(c, lanes(unit_zero_place[j])),
                                                      _mm256_and_si256(previous, _mm256_set1_epi8(cls::minus))));
    }
    if (_mm256_testz_si256(wrong, wrong) == 0) return false;
    const __m256i not_back = beyond_bound_and_not_back(x);
    if (_mm256_testz_si256(not_back, not_back) == 0) return false;
    // The rare cells that may be -0.000: the group is checked cell by cell.
    if (_mm256_testz_si256(minus_zero, minus_zero) == 0) {
      for (unsigned i = 0; i < 8; ++i) {
        if (!canonical_cell(cell + i * table_value_width)) return false;
      }
    }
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

bool canonical_row(std::string_view record, std::size_t locations, CellRoads roads) noexcept {
  if (record.size() != table_label_width + table_value_width * locations) return false;
  const char* cell = record.data() + table_label_width;
  std::size_t left = locations;
#if defined(KESTRUNE_AVX2_ROADS)
  if (left >= 8 && roads == CellRoads::Quickest && has_avx2() && !eight_at_a_time(cell, left)) {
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

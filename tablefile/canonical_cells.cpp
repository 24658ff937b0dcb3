// SPDX-License-Identifier: Apache-2.0
#include "tablefile/canonical_cells.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cmath>
#include <cstdint>

#include "tablefile/table_format.h"
#include "textrecords/digit_blocks.h"
#include "textrecords/short_decimal.h"

namespace kestrune {
namespace {

static_assert(table_value_width == 12 && table_value_decimals == 3, "canonical cells are F12.3 fields");

// A five-digit whole part, characters 4 to 8 of the field: within the
// bound, or beyond it a value that reads back to itself all the same.
bool five_digits_read_back(const char* field) noexcept {
  std::uint32_t whole = 0;
  for (int i = 3; i < 8; ++i) whole = whole * 10 + static_cast<std::uint32_t>(field[i] - '0');
  if (whole < static_cast<std::uint32_t>(canonical_bound)) return true;
  // Beyond the bound the floats lie 2^-9 or more apart and only some texts
  // come back: those whose float, read exactly as the reading rounds it, is
  // written as the same thousandths.  f x 1000 is exact in a double (24 bits
  // times 10), so rounding it to a whole number, ties to even as the write
  // rounds, gives the thousandths the write gives.
  const std::uint32_t n = whole * 1000 + static_cast<std::uint32_t>(field[9] - '0') * 100 +
                          static_cast<std::uint32_t>(field[10] - '0') * 10 + static_cast<std::uint32_t>(field[11] - '0');
  float value = 0.0F;
  if (!exact_quotient(n, 3, false, value)) return false;
  return std::nearbyint(static_cast<double>(value) * 1000.0) == static_cast<double>(n);
}

#if defined(__SSE2__)
// canonical_cell for a field followed by at least four readable characters
// (sixteen are loaded): a bit per character for each class, and the shape
// checked on those bits.
bool canonical_cell_sse2(const char* field) noexcept {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field));
  // Signed comparisons: a byte with its high bit set is below '0'.
  const __m128i digit =
      _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(x, _mm_set1_epi8('9' + 1)));
  const auto digits = static_cast<unsigned>(_mm_movemask_epi8(digit));
  const auto point = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('.'))));
  // A digit in the eighth character, the period, three decimals.
  if ((digits & 0xF80u) != 0xE80u || (point & 0x100u) == 0) return false;
  // The whole part: one run of one to five digits ending at the eighth.
  const unsigned run = digits & 0xFFu;
  const unsigned first = run & (0u - run);
  if (run + first != 0x100u || first < 0x08u) return false;
  const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' '))));
  const auto minus = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('-'))));
  const unsigned before = first - 1;         // the characters before the digits
  const unsigned sign = first >> 1 & minus;  // a minus sign right before them
  if (((blanks | sign) & before) != before) return false;
  const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('0'))));
  if (first != 0x80u && (zeros & first) != 0) return false;                    // a leading zero
  if (sign != 0 && first == 0x80u && (zeros & 0xE80u) == 0xE80u) return false;  // -0.000
  return first != 0x08u || five_digits_read_back(field);
}
#endif

}  // namespace

bool canonical_cell(const char* field) noexcept {
  const std::uint64_t x = load8(field);
  const std::uint32_t t = load4(field + 8);
  if (((x | t) & 0x80 * kEveryByte) != 0) return false;  // ASCII only, for the byte arithmetic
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
  const std::uint64_t odd = (x ^ 0x20 * kEveryByte) & prefix;    // zero for blanks
  const bool negative = odd != 0;
  if (negative && odd != std::uint64_t{'-' ^ ' '} << (56 - digit_bits)) return false;
  const auto lead = static_cast<char>(x >> (64 - digit_bits));
  if (digit_bits > 8 && lead == '0') return false;                          // a leading zero
  if (negative && digit_bits == 8 && lead == '0' && (t >> 8) == 0x303030u) return false;  // -0.000
  return digit_bits != 40 || five_digits_read_back(field);
}

bool canonical_cell_with_room(const char* field) noexcept {
#if defined(__SSE2__)
  return canonical_cell_sse2(field);
#else
  return canonical_cell(field);
#endif
}

bool canonical_row(std::string_view record, std::size_t locations) noexcept {
  if (record.size() != table_label_width + table_value_width * locations) return false;
  const char* cell = record.data() + table_label_width;
  if (locations == 0) return true;
  // Every cell but the last has the next one's characters after it.
  for (std::size_t i = 1; i < locations; ++i, cell += table_value_width) {
    if (!canonical_cell_with_room(cell)) return false;
  }
  return canonical_cell(cell);
}

}  // namespace kestrune

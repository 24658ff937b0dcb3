// SPDX-License-Identifier: Apache-2.0
#include "textrecords/edit_output.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "textrecords/avx2_roads.h"
#include "textrecords/digit_blocks.h"

namespace kestrune {
namespace {

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of v ending just before `end`; returns the start.
inline char* digits_before(char* end, std::uint64_t v) noexcept {
  while (v >= 100) {
    const auto pair = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    *--end = digit_pairs[pair + 1];
    *--end = digit_pairs[pair];
  }
  if (v >= 10) {
    const auto pair = static_cast<std::size_t>(v) * 2;
    *--end = digit_pairs[pair + 1];
    *--end = digit_pairs[pair];
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

void fill(std::string& record, std::size_t width, char c) { record.append(width, c); }

// A field of `width` characters holding `text` on its right, or asterisks.
void right_justified(std::string& record, std::string_view text, std::size_t width) {
  if (text.size() > width) {
    fill(record, width, '*');
    return;
  }
  fill(record, width - text.size(), ' ');
  record.append(text);
}

constexpr std::uint64_t powers_of_ten[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
constexpr int fast_decimals = 9;  // 10^9 < 2^30

constexpr double scales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// The most decimals the exact value of a float can have (its smallest binary
// digit is 2^-149); beyond them every digit is 0.
constexpr int exact_decimals = 149;

// value = mantissa x 2^exponent exactly, mantissa < 2^24.
struct Binary {
  bool negative;
  std::uint32_t mantissa;
  int exponent;
};

Binary decompose(std::uint32_t bits) noexcept {
  const auto biased = static_cast<int>((bits >> 23) & 0xffu);
  const std::uint32_t fraction = bits & 0x7fffffu;
  if (biased == 0) return {(bits >> 31) != 0, fraction, -149};
  return {(bits >> 31) != 0, fraction | 0x800000u, biased - 150};
}

// Fast path: |value| x 10^decimals rounded to a whole number, ties to even,
// all in 64-bit integers.  False when it does not provably fit.
bool scaled_rounded(const Binary& b, int decimals, std::uint64_t& scaled) noexcept {
  const std::uint64_t power = powers_of_ten[decimals];
  if (b.exponent >= 0) {
    // mantissa x 2^10 < 2^34, times 10^9 < 2^30: below 2^64.
    if (b.exponent > 10) return false;
    scaled = (std::uint64_t{b.mantissa} << b.exponent) * power;
    return true;
  }
  const std::uint64_t product = std::uint64_t{b.mantissa} * power;  // < 2^54
  const auto shift = static_cast<unsigned>(-b.exponent);
  if (shift >= 64) {
    scaled = 0;  // product < 2^54 <= half of 2^shift: rounds to 0
    return true;
  }
  std::uint64_t q = product >> shift;
  const std::uint64_t remainder = product & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (remainder > half || (remainder == half && (q & 1u) != 0)) ++q;
  scaled = q;
  return true;
}

void write_scaled(std::string& record, bool negative, std::uint64_t scaled, std::size_t width, int decimals) {
  // At most 20 digits, a point, a sign and a possible leading 0; narrow fields
  // are built whole, blanks included, and appended at once.
  char buffer[40];
  char* const end = buffer + sizeof buffer;
  const std::uint64_t power = powers_of_ten[decimals];
  const std::uint64_t whole = scaled / power;
  std::uint64_t fraction = scaled % power;
  char* p = end;
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  *--p = '.';
  p = digits_before(p, whole);
  if (negative && scaled != 0) *--p = '-';
  const auto length = static_cast<std::size_t>(end - p);
  if (length <= width && width <= sizeof buffer) {
    std::memset(end - width, ' ', width - length);
    record.append(end - width, width);
    return;
  }
  right_justified(record, std::string_view(p, length), width);
}

// Any float, any number of decimals: the library's exact fixed conversion of
// the value widened to double (which is exact), rounding ties to even.
void write_exact(std::string& record, float value, std::size_t width, int decimals) {
  const int precision = std::min(decimals, exact_decimals);
  // Up to 39 integer digits, sign, point and the decimals.
  char buffer[48 + exact_decimals];
  char* const end =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, precision)
          .ptr;
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) {
    text.remove_prefix(1);  // a negative value that rounds to zero shows no sign
  }
  const bool add_point = decimals == 0;
  const auto zeros = static_cast<std::size_t>(decimals - precision);
  const std::size_t length = text.size() + (add_point ? 1 : 0) + zeros;
  if (length > width) {
    fill(record, width, '*');
    return;
  }
  fill(record, width - length, ' ');
  record.append(text);
  if (add_point) record += '.';
  fill(record, zeros, '0');
}

}  // namespace

namespace {

// Copies n characters, 8 <= n <= 32, with fixed-size moves (two that may
// overlap) rather than a call.
inline void copy_short(char* to, const char* from, std::size_t n) noexcept {
  if (n <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  }
}

// ".ddd" for every fraction 0 to 999 of an F field with three decimals.
struct PointAndThreeDigits {
  char c[4];
};
constexpr auto three_decimals = [] {
  std::array<PointAndThreeDigits, 1000> table{};
  for (int i = 0; i < 1000; ++i) {
    table[static_cast<std::size_t>(i)] = {
        {'.', static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10), static_cast<char>('0' + i % 10)}};
  }
  return table;
}();

// F12.3, the table's field, assembled in a 64-bit word: the eight characters
// of the whole part (blanks, sign, digits) from the digits of the whole
// number at once, then the period and the decimals from a table.  The
// scaled value and its rounding are the ones of quick_field.
[[gnu::always_inline]] inline bool quick_f12_3(char* field, float value) noexcept {
  const double scaled = std::fabs(static_cast<double>(value)) * 1e3;
  if (!(scaled < 1e11)) return false;  // more than twelve characters; also infinity and not-a-number
#if FLT_EVAL_METHOD == 0
  // Below 2^52, adding 2^52 leaves no bit below the units: the sum is the
  // scaled value rounded to a whole number, ties to even, as the processor
  // rounds every double sum, and taking 2^52 off again is exact.
  const auto q = static_cast<std::uint64_t>(static_cast<std::int64_t>((scaled + 0x1p52) - 0x1p52));
#else
  auto q = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled));
  const double rest = scaled - static_cast<double>(q);
  if (rest > 0.5 || (rest == 0.5 && (q & 1u) != 0)) ++q;
#endif
  if (q >= 100'000'000'000ULL) return false;  // rounded up to twelve digits
  const auto whole = static_cast<std::uint32_t>(q / 1000);
  const auto fraction = static_cast<std::size_t>(q % 1000);
  const std::uint64_t digits = eight_digit_values(whole);
  // The first digit shown: the first that is not zero, or the last one.
  const auto blank_bits =
      static_cast<unsigned>(std::countr_zero(nonzero_digit_bytes(digits) | (std::uint64_t{0x80} << 56))) - 7;
  const std::uint64_t blanks = (std::uint64_t{1} << blank_bits) - 1;                  // the bytes before it
  std::uint64_t chars = (digits | 0x30 * every_byte) - (0x10 * every_byte & blanks);  // '0' becomes ' '
  if (q != 0 && std::signbit(value)) {  // a value that rounds to zero shows no sign
    if (blank_bits == 0) return false;  // no room for the sign
    chars += std::uint64_t{'-' - ' '} << (blank_bits - 8);
  }
  store8(field, chars);
  std::memcpy(field + 8, three_decimals[fraction].c, 4);
  return true;
}

#if defined(KESTRUNE_AVX2_ROADS)
// Eight F12.3 fields are 96 characters, 24 words of four: field c is words
// 3c (its first four characters), 3c + 1 (the next four) and 3c + 2 (the
// period and decimals).  The first eight characters of the fields come in
// two vectors of four fields each, two words a field: `pairs[0]` holds
// fields 0, 1, 4 and 5, `pairs[1]` fields 2, 3, 6 and 7 (as the unpacking
// of 128-bit halves gives them); the decimals come one word a field.  For
// each word of output vector j: which vector it comes from (0, 1: the
// pairs, 2: the decimals) and which of its words.
struct WordSource {
  int from;
  int word;
};

constexpr WordSource word_source(int d) noexcept {
  const int c = d / 3;
  const int part = d % 3;
  if (part == 2) return {2, c};
  // Field c's place among the pairs: 0, 1 | 4, 5 in the first, 2, 3 | 6, 7 in the second.
  const int from = (c / 2) % 2;
  const int slot = (c % 2) + 2 * (c / 4);
  return {from, 2 * slot + part};
}

constexpr VectorWords picks_from(int j, int from) noexcept {
  VectorWords w{};
  for (int i = 0; i < 8; ++i) {
    const WordSource s = word_source(8 * j + i);
    w.word[i] = s.from == from ? s.word : 0;
  }
  return w;
}

constexpr VectorWords output_picks[3][3] = {{picks_from(0, 0), picks_from(0, 1), picks_from(0, 2)},
                                            {picks_from(1, 0), picks_from(1, 1), picks_from(1, 2)},
                                            {picks_from(2, 0), picks_from(2, 1), picks_from(2, 2)}};

// All ones in each word of output vector j that comes from `from`.
constexpr VectorWords words_from(int j, int from) noexcept {
  VectorWords w{};
  for (int i = 0; i < 8; ++i) w.word[i] = word_source(8 * j + i).from == from ? -1 : 0;
  return w;
}

constexpr VectorWords second_pair_words[3] = {words_from(0, 1), words_from(1, 1), words_from(2, 1)};
constexpr VectorWords decimal_words[3] = {words_from(0, 2), words_from(1, 2), words_from(2, 2)};

// The four digits of each 32-bit lane's number below 10^4, one to a byte,
// the first in the lowest (the order they are written in): the halves of
// two digits, then their tens and units, as eight_digit_values does.
[[gnu::target("avx2")]] inline __m256i four_digit_values(__m256i y) noexcept {
  const __m256i hundreds = _mm256_srli_epi32(_mm256_mullo_epi32(y, _mm256_set1_epi32(10486)), 20);
  const __m256i z = _mm256_or_si256(
      hundreds, _mm256_slli_epi32(_mm256_sub_epi32(y, _mm256_mullo_epi32(hundreds, _mm256_set1_epi32(100))), 16));
  const __m256i tens = _mm256_srli_epi16(_mm256_mullo_epi16(z, _mm256_set1_epi16(103)), 10);
  return _mm256_or_si256(tens,
                         _mm256_slli_epi16(_mm256_sub_epi16(z, _mm256_mullo_epi16(tens, _mm256_set1_epi16(10))), 8));
}

// The characters of the whole parts of four fields, one to a 64-bit lane,
// from their digit values: blanks for the leading zeros (never the last
// digit), and a minus sign before the first digit shown where `negative`.
[[gnu::target("avx2")]] inline __m256i whole_characters(__m256i digits, __m256i negative) noexcept {
  const __m256i shown = _mm256_or_si256(
      _mm256_and_si256(_mm256_add_epi8(digits, _mm256_set1_epi8(0x7F)), _mm256_set1_epi8(static_cast<char>(0x80))),
      _mm256_set1_epi64x(static_cast<long long>(0x80ULL << 56)));
  const __m256i first = _mm256_and_si256(shown, _mm256_sub_epi64(_mm256_setzero_si256(), shown));
  const __m256i blanks = _mm256_sub_epi64(_mm256_srli_epi64(first, 7), _mm256_set1_epi64x(1));
  const __m256i characters = _mm256_sub_epi8(_mm256_or_si256(digits, _mm256_set1_epi8('0')),
                                             _mm256_and_si256(blanks, _mm256_set1_epi8(0x10)));  // '0' - 0x10 is ' '
  // The byte before the first digit shown goes from ' ' to '-': 13 more.
  const __m256i sign = _mm256_and_si256(_mm256_srli_epi64(first, 15), negative);
  return _mm256_add_epi64(
      characters, _mm256_add_epi64(_mm256_add_epi64(_mm256_slli_epi64(sign, 3), _mm256_slli_epi64(sign, 2)), sign));
}

// Eight F12.3 fields at once, exactly as quick_f12_3 writes each, when every
// value has fewer than 2^31 thousandths; false (nothing written) otherwise.
// The thousandths are those of quick_f12_3: the value times 1000, exact in
// a double, rounded to the nearest whole number, ties to even.  Dividing
// them (below 2^31) by 1000 or 10^7 and rounding down gives the exact
// quotient: the quotient lies at least 10^-7 below the next whole number,
// far more than the spacing of doubles there.
[[gnu::target("avx2")]] bool eight_f12_3(char* fields, const float* values) noexcept {
  const __m256 v = _mm256_loadu_ps(values);
  const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0F), v);
  const __m256d thousand = _mm256_set1_pd(1e3);
  const __m256d scaled[2] = {_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(magnitude)), thousand),
                             _mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(magnitude, 1)), thousand)};
  const __m256d limit = _mm256_set1_pd(2147483647.0);  // also refuses infinity and not-a-number
  if ((_mm256_movemask_pd(_mm256_cmp_pd(scaled[0], limit, _CMP_LT_OQ)) &
       _mm256_movemask_pd(_mm256_cmp_pd(scaled[1], limit, _CMP_LT_OQ))) != 0xF) {
    return false;
  }
  __m128i q[2];
  __m128i whole[2];
  __m128i high[2];
  for (int h = 0; h < 2; ++h) {
    const __m256d n = _mm256_round_pd(scaled[h], _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    q[h] = _mm256_cvtpd_epi32(n);
    whole[h] = _mm256_cvtpd_epi32(_mm256_floor_pd(_mm256_div_pd(n, thousand)));
    high[h] = _mm256_cvtpd_epi32(_mm256_floor_pd(_mm256_div_pd(n, _mm256_set1_pd(1e7))));
  }
  const __m256i thousandths = _mm256_set_m128i(q[1], q[0]);
  const __m256i wholes = _mm256_set_m128i(whole[1], whole[0]);
  const __m256i highs = _mm256_set_m128i(high[1], high[0]);  // the whole part's first four digits (of eight)
  const __m256i lows = _mm256_sub_epi32(wholes, _mm256_mullo_epi32(highs, _mm256_set1_epi32(10000)));
  const __m256i fractions = _mm256_sub_epi32(thousandths, _mm256_mullo_epi32(wholes, _mm256_set1_epi32(1000)));
  const __m256i decimals = _mm256_i32gather_epi32(reinterpret_cast<const int*>(three_decimals.data()), fractions,
                                                  sizeof(PointAndThreeDigits));
  // A value that rounds to zero shows no sign.
  const __m256i negative = _mm256_and_si256(_mm256_srai_epi32(_mm256_castps_si256(v), 31),
                                            _mm256_cmpgt_epi32(thousandths, _mm256_setzero_si256()));
  const __m256i first_four = four_digit_values(highs);
  const __m256i next_four = four_digit_values(lows);
  const __m256i pairs[2] = {
      whole_characters(_mm256_unpacklo_epi32(first_four, next_four), _mm256_unpacklo_epi32(negative, negative)),
      whole_characters(_mm256_unpackhi_epi32(first_four, next_four), _mm256_unpackhi_epi32(negative, negative))};
  for (int j = 0; j < 3; ++j) {
    const __m256i from_pairs = _mm256_blendv_epi8(
        picked(pairs[0], output_picks[j][0]), picked(pairs[1], output_picks[j][1]), vector_of(second_pair_words[j]));
    const __m256i out =
        _mm256_blendv_epi8(from_pairs, picked(decimals, output_picks[j][2]), vector_of(decimal_words[j]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(fields + 32 * j), out);
  }
  return true;
}
#endif

template <int Decimals>
bool quick_field(char* field, float value, std::size_t width) noexcept {
  // A float has 24 significant bits and 10^8 = 2^8 x 5^8 needs 19 more: the
  // product is exact in double precision, and so are its whole part and the
  // part after it, so rounding half to even on them is exact too.
  const double scaled = std::fabs(static_cast<double>(value)) * scales[Decimals];
  if (!(scaled < 1e17)) return false;  // also infinity and not-a-number
  auto q = static_cast<std::uint64_t>(scaled);
  const double rest = scaled - static_cast<double>(q);
  if (rest > 0.5 || (rest == 0.5 && (q & 1u) != 0)) ++q;

  constexpr std::uint64_t power = powers_of_ten[Decimals];
  std::uint64_t whole = q / power;
  auto fraction = static_cast<std::uint32_t>(q - whole * power);
  // Built right-justified in blanks: sign, at least one whole digit, the
  // point and the decimals.
  char buffer[32];
  std::memset(buffer, ' ', sizeof buffer);
  char* const end = buffer + sizeof buffer;
  char* p = end;
  int left = Decimals;
  for (; left >= 2; left -= 2) {
    const std::size_t pair = (fraction % 100) * 2;
    fraction /= 100;
    *--p = digit_pairs[pair + 1];
    *--p = digit_pairs[pair];
  }
  if (left == 1) *--p = static_cast<char>('0' + fraction);
  *--p = '.';
  p = digits_before(p, whole);
  if (q != 0 && std::signbit(value)) *--p = '-';  // a value that rounds to zero shows no sign
  const auto length = static_cast<std::size_t>(end - p);
  if (length > width) return false;
  if (width >= 8 && width <= sizeof buffer) {
    copy_short(field, end - width, width);
  } else if (width <= sizeof buffer) {
    std::memcpy(field, end - width, width);
  } else {
    std::memset(field, ' ', width - length);
    std::memcpy(field + (width - length), p, length);
  }
  return true;
}

}  // namespace

bool write_real_field_quick(char* field, float value, std::size_t width, int decimals) noexcept {
  switch (decimals) {
    case 0:
      return quick_field<0>(field, value, width);
    case 1:
      return quick_field<1>(field, value, width);
    case 2:
      return quick_field<2>(field, value, width);
    case 3:
      if (width == 12) return quick_f12_3(field, value);
      return quick_field<3>(field, value, width);
    case 4:
      return quick_field<4>(field, value, width);
    case 5:
      return quick_field<5>(field, value, width);
    case 6:
      return quick_field<6>(field, value, width);
    case 7:
      return quick_field<7>(field, value, width);
    case 8:
      return quick_field<8>(field, value, width);
    default:
      return false;
  }
}

std::size_t write_real_fields_quick(char* fields, const float* values, std::size_t k, std::size_t width, int decimals,
                                    FieldRoads roads) noexcept {
  std::size_t i = 0;
  if (width == 12 && decimals == 3) {
#if defined(KESTRUNE_AVX2_ROADS)
    if (k >= 8 && roads == FieldRoads::Quickest && has_avx2()) {
      // Eight at a time while all eight take it; from a group that does not
      // on, one at a time up to the value refused.
      while (k - i >= 8 && eight_f12_3(fields, values + i)) {
        fields += 8 * 12;
        i += 8;
      }
    }
#else
    (void)roads;
#endif
    for (; i < k && quick_f12_3(fields, values[i]); ++i) fields += 12;
  } else {
    for (; i < k && write_real_field_quick(fields, values[i], width, decimals); ++i) fields += width;
  }
  return i;
}

void write_text_field(std::string& record, std::string_view text, std::size_t width) {
  if (width >= text.size()) {
    fill(record, width - text.size(), ' ');
    record.append(text);
  } else {
    record.append(text.substr(0, width));
  }
}

void write_integer_field(std::string& record, std::int32_t value, std::size_t width, int min_digits) {
  const bool negative = value < 0;
  const std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char buffer[16];
  char* const end = buffer + sizeof buffer;
  char* const start = digits_before(end, magnitude);
  const auto digits = static_cast<std::size_t>(end - start);
  // At least one digit is always shown, and at least m with Iw.m.
  const std::size_t shown = std::max(digits, static_cast<std::size_t>(std::max(min_digits, 1)));
  const std::size_t length = shown + (negative ? 1 : 0);
  if (length > width) {
    fill(record, width, '*');
    return;
  }
  fill(record, width - length, ' ');
  if (negative) record += '-';
  fill(record, shown - digits, '0');
  record.append(start, digits);
}

void write_real_field(std::string& record, float value, std::size_t width, int decimals) {
  if (decimals < 0) decimals = 0;
  const std::size_t at = record.size();
  record.resize(at + width);
  if (write_real_field_quick(record.data() + at, value, width, decimals)) return;
  record.resize(at);
  write_real_field_general(record, value, width, decimals);
}

void write_real_fields_over(char* fields, const float* values, std::size_t k, std::size_t width, int decimals) {
  std::size_t i = 0;
  for (;;) {
    i += write_real_fields_quick(fields + i * width, values + i, k - i, width, decimals);
    if (i == k) return;
    std::string field;  // the general rule writes exactly `width` characters
    write_real_field_general(field, values[i], width, decimals);
    std::memcpy(fields + i * width, field.data(), width);
    ++i;
  }
}

void write_real_field_general(std::string& record, float value, std::size_t width, int decimals) {
  if (decimals < 0) decimals = 0;
  const auto bits = std::bit_cast<std::uint32_t>(value);
  if ((bits & 0x7f800000u) == 0x7f800000u) {
    if ((bits & 0x7fffffu) != 0) {
      right_justified(record, "NaN", width);
    } else {
      right_justified(record, (bits >> 31) != 0 ? "-Infinity" : "Infinity", width);
    }
    return;
  }
  if (decimals <= fast_decimals) {
    const Binary b = decompose(bits);
    std::uint64_t scaled = 0;
    if (scaled_rounded(b, decimals, scaled)) {
      write_scaled(record, b.negative, scaled, width, decimals);
      return;
    }
  }
  write_exact(record, value, width, decimals);
}

}  // namespace kestrune

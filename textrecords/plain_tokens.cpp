// SPDX-License-Identifier: Apache-2.0
#include "textrecords/plain_tokens.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "textrecords/avx2_roads.h"
#include "textrecords/characters.h"
#include "textrecords/digit_blocks.h"
#include "textrecords/short_decimal.h"

namespace kestrune {
namespace {

using charclass::ends_value;
using charclass::is_blank;

const char* skip_blanks(const char* p, const char* end) noexcept {
  while (p != end && is_blank(*p)) ++p;
  return p;
}

// The character-by-character forms: short_decimal converts, the length of a
// plain number checks.  After a value: the end of the text, or a separator.
// Only blanks and tabs may stand between values; a comma or slash is left to
// the general way unless it comes after the last value.
template <bool Convert>
bool plain_values(std::string_view text, float* values, std::size_t count) noexcept {
  const char* p = text.data();
  const char* const end = p + text.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) {
      if (p == end || !is_blank(*p)) return false;
      p = skip_blanks(p, end);
    }
    std::size_t used;
    if constexpr (Convert) {
      used = short_decimal(p, end, values[i]);
    } else {
      used = plain_number_length(p, end);
    }
    if (used == 0) return false;
    p += used;
  }
  return p == end || ends_value(*p) || count == 0;
}

}  // namespace

namespace {

// Digits a word at a time, converted by eight_digits (digit_blocks.h, after
// fast_float's `parse_eight_digits_unrolled`).  Two words: x, the
// eight characters after the sign, and y, the eight from the second of
// them.  The whole part's digits end at the first non-digit of x; when that
// is the period, the fraction's digits are joined to them by taking the
// bytes from there on from y (the period dropped), and end at the first
// non-digit of the joined word.  The digits are then moved to the top of the
// word, zeros below them, and converted at once (eight_digits).
[[gnu::always_inline]] inline std::size_t token_in_words(const char* p, float& value) noexcept {
  const char first = *p;
  const bool has_sign = first == '-' || first == '+';
  const char* const q = p + (has_sign ? 1 : 0);
  const std::uint64_t x = load8(q);
  const std::uint64_t whole_end = first_non_digit_byte(x);
  if (whole_end == 0) return 0;  // eight whole digits or more: short_decimal's
  const auto whole_digits = static_cast<unsigned>(std::countr_zero(whole_end)) >> 3;  // 0 to 7
  std::uint64_t digits = x;
  unsigned count = whole_digits;
  std::size_t length = whole_digits;
  if (((x >> (8 * whole_digits)) & 0xFF) == '.') {
    const std::uint64_t before = (std::uint64_t{1} << (8 * whole_digits)) - 1;
    digits = (x & before) | (load8(q + 1) & ~before);
    const std::uint64_t end = first_non_digit_byte(digits);
    if (end != 0) {
      count = static_cast<unsigned>(std::countr_zero(end)) >> 3;
    } else if (charclass::is_digit(q[9])) {
      return 0;  // more than eight digits: short_decimal's
    } else {
      count = 8;
    }
    length = count + 1;
  }
  if (count == 0) return 0;
  const unsigned shift = 8 * (8 - count);  // 0 to 56
  const std::uint64_t aligned = (digits << shift) | (0x30 * every_byte & ((std::uint64_t{1} << shift) - 1));
  if (!exact_quotient(eight_digits(aligned), static_cast<int>(count - whole_digits), first == '-', value)) return 0;
  return length + (has_sign ? 1 : 0);
}

#if defined(__SSE2__)
// The token's characters are the digits and periods from the first after the
// sign (one comparison of sixteen); with one period at most and at most eight
// digits, the eight characters ending at the token's end hold its digits at
// the top, the period among them or just below.  The bytes below the period
// are moved up over it (from the load one character earlier), those below
// the digits become zeros, and eight_digits converts the word.
[[gnu::always_inline]] inline std::size_t token_by_end(const char* p, float& value) noexcept {
  const char first = *p;
  const bool has_sign = first == '-' || first == '+';
  const char* const q = p + (has_sign ? 1 : 0);
  const DigitsAndPeriods c = digits_and_periods16_sse2(q);
  const auto length = static_cast<unsigned>(std::countr_zero(~(c.digit | c.period)));  // 0 to 16
  const unsigned points = c.period & ((1U << length) - 1);
  const unsigned count = length - (points != 0 ? 1 : 0);
  if ((points & (points - 1)) != 0 || count == 0 || count > 8) return 0;
  const char* const end = q + length;
  std::uint64_t digits = load8(end - 8);
  int scale = 0;
  if (points != 0) {
    const auto at = static_cast<unsigned>(std::countr_zero(points));
    scale = static_cast<int>(length - 1 - at);
    if (at + 8 >= length) {  // the period lies in the word: at byte at + 8 - length
      const std::uint64_t after = (~std::uint64_t{0} << (8 * (at + 8 - length))) << 8;
      digits = (digits & after) | (load8(end - 9) & ~after);
    }
  }
  const std::uint64_t kept = ~std::uint64_t{0} << (8 * (8 - count));
  digits = (digits & kept) | (0x30 * every_byte & ~kept);
  if (!exact_quotient(eight_digits(digits), scale, first == '-', value)) return 0;
  return length + (has_sign ? 1 : 0);
}
#endif

#if defined(KESTRUNE_AVX2_ROADS)
// For digits_value: for each run of 0 to 16 digits and periods (`length`)
// and place of its one period (16 for none), the byte shuffle that takes its
// digits, the period skipped, into the top of eight bytes with zeros below
// them (a byte of 0x80 gives zero), and how many digits follow the period;
// -1 where the run has no digit or more than eight.  Entry 17 x length + place.
constexpr std::size_t no_period = 16;

struct DigitShuffles {
  std::uint64_t pick[17 * 17] = {};
  std::int8_t scale[17 * 17] = {};
  constexpr DigitShuffles() {
    for (std::size_t length = 0; length <= 16; ++length) {
      for (std::size_t place = 0; place <= no_period; ++place) {
        const std::size_t entry = 17 * length + place;
        const bool has_period = place < length;
        const std::size_t count = length - (has_period ? 1 : 0);
        scale[entry] = -1;
        if ((place != no_period && !has_period) || count == 0 || count > 8) continue;
        scale[entry] = static_cast<std::int8_t>(has_period ? length - 1 - place : 0);
        std::uint64_t word = 0;
        std::size_t from = length;  // the digits from the last one down
        for (std::size_t k = 8; k-- > 0;) {
          if (from > 0 && from - 1 == place) --from;
          const std::uint64_t index = from > 0 ? --from : 0x80;
          word |= index << (8 * k);
        }
        pick[entry] = word;
      }
    }
  }
};
constexpr DigitShuffles digit_shuffles;

// The sixteen characters from q: their values less '0' (a digit's value
// for a digit), and which are digits or periods and which periods.
struct SixteenCharacters {
  __m128i values;
  unsigned digits_or_periods;
  unsigned periods;
};

[[gnu::target("avx2")]] inline SixteenCharacters sixteen_characters(const char* q) noexcept {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  const __m128i v = _mm_sub_epi8(x, _mm_set1_epi8('0'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(9)), v);
  const __m128i period = _mm_cmpeq_epi8(x, _mm_set1_epi8('.'));
  return {v, static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(digit, period))),
          static_cast<unsigned>(_mm_movemask_epi8(period))};
}

// The value of the first `length` characters of c, all digits or periods
// (0 to 16 of them): when they hold one to eight digits and one period at
// most, the float short_decimal gives and true; else, or for a tie, false.
// The digits are taken out by one byte shuffle (DigitShuffles), then made
// pairs, groups of four and the number by two multiply-adds and one
// multiplication.
[[gnu::target("avx2")]] inline bool digits_value(const SixteenCharacters& c, unsigned length, bool negative,
                                                 float& value) noexcept {
  const unsigned points = c.periods & ((1U << length) - 1);
  if ((points & (points - 1)) != 0) return false;  // two periods
  const auto place = static_cast<unsigned>(std::countr_zero(points | 1U << no_period));
  const std::size_t entry = 17 * length + place;
  const int scale = digit_shuffles.scale[entry];
  if (scale < 0) return false;  // no digit, or more than eight
  const __m128i pick = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(digit_shuffles.pick + entry));
  const __m128i digits = _mm_shuffle_epi8(c.values, pick);
  const __m128i pairs = _mm_maddubs_epi16(digits, _mm_set1_epi16(0x010A));   // 10 x first + second
  const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));   // 100 x first pair + second
  const __m128i halves = _mm_packus_epi32(fours, fours);                     // each below 10^4
  const __m128i whole = _mm_madd_epi16(halves, _mm_set1_epi32(0x00012710));  // 10^4 x first half + second
  return exact_quotient(static_cast<std::uint32_t>(_mm_cvtsi128_si32(whole)), scale, negative, value);
}

// token_by_end with AVX2's instructions on sixteen characters (digits_value).
// Takes the same tokens and gives the same values.
[[gnu::target("avx2")]] inline std::size_t token_avx2(const char* p, float& value) noexcept {
  const char first = *p;
  const bool negative = first == '-';
  const std::size_t has_sign = negative || first == '+' ? 1 : 0;
  const SixteenCharacters c = sixteen_characters(p + has_sign);
  const auto length = static_cast<unsigned>(std::countr_zero(~c.digits_or_periods));  // 0 to 16
  if (!digits_value(c, length, negative, value)) return 0;
  return length + has_sign;
}

// The blanks and tabs among the 32 characters from p, bit i for character i.
[[gnu::target("avx2")]] inline std::uint64_t blank_bits32_avx2(const char* p) noexcept {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i blank =
      _mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(' ')), _mm256_cmpeq_epi8(x, _mm256_set1_epi8('\t')));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(blank));
}

// Where the tokens of a block of 64 characters start and end, one bit per
// character: a start is a character that is no blank after one that is, an
// end the first blank after a token.  `before`: whether the character
// before the block is in a token.
struct TokenBits {
  std::uint64_t token;
  std::uint64_t starts;
  std::uint64_t ends;
};

[[gnu::target("avx2")]] inline TokenBits token_bits(const char* block, std::uint64_t before) noexcept {
  const std::uint64_t token = ~(blank_bits32_avx2(block) | blank_bits32_avx2(block + 32) << 32);
  const std::uint64_t after_token = (token << 1) | before;
  return {token, token & ~after_token, ~token & after_token};
}

// One token of `length` characters at t, all those between two blanks
// (`last`: the last value asked for): its value into `value`.  A token of
// one sign at most and digits and periods only goes to digits_value; any
// other, and one digits_value does not decide, to short_decimal, which must
// take it whole (or, for the last value, up to a character that ends a
// value) for the text to be plain.
[[gnu::target("avx2")]] inline bool token_value_avx2(const char* t, std::size_t length, const char* end, bool last,
                                                     float& value) noexcept {
  const char first = *t;
  const bool negative = first == '-';
  const std::size_t has_sign = negative || first == '+' ? 1 : 0;
  const std::size_t n = length - has_sign;
  if (n <= 16) {
    const SixteenCharacters c = sixteen_characters(t + has_sign);
    const unsigned inside = (1U << n) - 1;
    if ((~c.digits_or_periods & inside) == 0 && digits_value(c, static_cast<unsigned>(n), negative, value)) return true;
  }
  const std::size_t used = short_decimal(t, end, value);
  if (used == 0) return false;
  return last ? t + used == end || ends_value(t[used]) : used == length;
}

// The values of the padded copy at s (size characters, then blanks to the
// end of the block after them and plain_token_reach more): the tokens'
// bounds are found for a block of 64 characters at once, so that each token
// is converted without waiting for the one before it.  Since tokens lie
// between blanks, the blanks between values need no other check.
[[gnu::target("avx2")]] bool line_values_avx2(const char* s, std::size_t size, std::span<float> values) noexcept {
  if (values.empty()) return true;
  if (size == 0 || is_blank(s[0])) return false;  // the text starts at its first value
  const char* const end = s + size;
  const std::size_t blocks = size / 64 + 1;  // the last holds the blank after the text
  std::size_t i = 0;
  TokenBits here = token_bits(s, 0);
  for (std::size_t k = 0; k < blocks; ++k) {
    const char* const block = s + 64 * k;
    const TokenBits next = k + 1 < blocks ? token_bits(block + 64, here.token >> 63) : TokenBits{0, 0, 0};
    for (std::uint64_t starts = here.starts; starts != 0; starts &= starts - 1) {
      const auto from = static_cast<std::size_t>(std::countr_zero(starts));
      const std::uint64_t ends = here.ends & (~std::uint64_t{0} << from);
      std::size_t to = 0;
      if (ends != 0) {
        to = static_cast<std::size_t>(std::countr_zero(ends));
      } else if (next.ends != 0) {
        to = 64 + static_cast<std::size_t>(std::countr_zero(next.ends));
      } else {  // a token past the next block too
        to = 128;
        while (!is_blank(block[to])) ++to;
      }
      const bool last = i + 1 == values.size();
      if (!token_value_avx2(block + from, to - from, end, last, values[i])) return false;
      if (last) return true;
      ++i;
    }
    here = next;
  }
  return false;  // fewer values than asked for
}
#endif

// The values a token at a time, each by `token` where it decides and by
// short_decimal where it does not; `text` has plain_token_reach readable
// characters after it and, for token_by_end, plain_token_lead before it.
template <std::size_t (*Token)(const char*, float&)>
[[gnu::always_inline]] inline bool padded_values(std::string_view text, std::span<float> values) noexcept {
  const char* p = text.data();
  const char* const end = p + text.size();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) {
      if (p == end || !is_blank(*p)) return false;
      p = skip_blanks(p, end);
    }
    std::size_t used = Token(p, values[i]);
    if (used == 0) used = short_decimal(p, end, values[i]);
    if (used == 0) return false;
    p += used;
  }
  return p == end || ends_value(*p) || values.empty();
}

// The longest text converted from a padded copy; longer ones (far beyond
// any provider's record) go one token at a time by short_decimal.
constexpr std::size_t longest_padded_text = 4096;

}  // namespace

std::size_t plain_token(const char* p, float& value) noexcept { return token_in_words(p, value); }

#if defined(__SSE2__)
std::size_t plain_token_sse2(const char* p, float& value) noexcept { return token_by_end(p, value); }
#endif

#if defined(KESTRUNE_AVX2_ROADS)
std::size_t plain_token_avx2(const char* p, float& value) noexcept { return token_avx2(p, value); }
#endif

// The text is copied once, with blanks around it, so that every token has
// the characters its conversion loads (and, for the AVX2 road, the block of
// 64 after the text's last whole one is whole).
bool convert_plain_values(std::string_view text, std::span<float> values, TokenRoads roads) noexcept {
  if (text.size() > longest_padded_text) return convert_plain_values_one_by_one(text, values);
  char padded[plain_token_lead + longest_padded_text + 64 + plain_token_reach];
  std::memset(padded, ' ', plain_token_lead);
  if (!text.empty())
    std::memcpy(padded + plain_token_lead, text.data(), text.size());  // an empty view may hold no pointer
  const std::size_t blanks = 64 - text.size() % 64 + plain_token_reach;
  std::memset(padded + plain_token_lead + text.size(), ' ', blanks);
  const std::string_view copy(padded + plain_token_lead, text.size());
#if defined(KESTRUNE_AVX2_ROADS)
  if (roads == TokenRoads::Quickest && has_avx2()) return line_values_avx2(copy.data(), copy.size(), values);
#else
  (void)roads;
#endif
#if defined(__SSE2__)
  return padded_values<token_by_end>(copy, values);
#else
  return padded_values<token_in_words>(copy, values);
#endif
}

bool convert_plain_values_one_by_one(std::string_view text, std::span<float> values) noexcept {
  return plain_values<true>(text, values.data(), values.size());
}

bool check_plain_values_one_by_one(std::string_view text, std::size_t count) noexcept {
  return plain_values<false>(text, nullptr, count);
}

namespace {

// NotPlain: the block breaks the rules; Unsure: a token too long to judge
// here; either way the character-by-character check decides.
enum class Verdict { Plain, NotPlain, Unsure };

// The plain-number rules on 64 characters at a time, with what each block
// hands the next: every character a digit, blank, tab, period or sign; a sign
// only first in its token and followed by a digit or period; a period next
// to a digit, and no second period after the digits following one; tokens
// of at most 15 characters, so at most 15 digits (longer ones are left to
// the character-by-character check).  A token that passes has at least one
// digit and reads as a number without error.
class BlockChecker {
 public:
  Verdict block(const CharacterClasses& c) noexcept {
    const std::uint64_t token = ~c.blank;
    if ((c.digit | c.blank | c.period | c.sign) != ~std::uint64_t{0}) return Verdict::NotPlain;
    const std::uint64_t after_blank = (c.blank << 1) | blank_;
    if ((c.sign & ~after_blank) != 0) return Verdict::NotPlain;
    if ((((c.sign << 1) | sign_) & ~(c.digit | c.period)) != 0) return Verdict::NotPlain;
    const std::uint64_t lone_period = c.period & ~((c.digit << 1) | digit_);
    if ((((lone_period << 1) | lone_period_) & ~c.digit) != 0) return Verdict::NotPlain;
    // From just after each period, a carry runs through the digits after it
    // and lands on the first character that is not a digit.
    const std::uint64_t after_period = (c.period << 1) | period_;
    std::uint64_t sum = 0;
    const bool overflow = __builtin_add_overflow(c.digit, after_period, &sum);
    std::uint64_t total = sum + carry_;
    const bool overflow2 = total < sum;
    if (((total & ~c.digit) & c.period) != 0) return Verdict::NotPlain;
    // Runs of 16 token characters (bit i: characters i-15 ... i).
    const std::uint64_t r1 = token & ((token << 1) | (token_ >> 63));
    const std::uint64_t r2 = r1 & ((r1 << 2) | (r1_ >> 62));
    const std::uint64_t r4 = r2 & ((r2 << 4) | (r2_ >> 60));
    const std::uint64_t r8 = r4 & ((r4 << 8) | (r4_ >> 56));
    if (r8 != 0) return Verdict::Unsure;
    tokens_ += static_cast<std::size_t>(count_bits(token & after_blank));

    blank_ = c.blank >> 63;
    sign_ = c.sign >> 63;
    digit_ = c.digit >> 63;
    lone_period_ = lone_period >> 63;
    period_ = c.period >> 63;
    carry_ = (overflow || overflow2) ? 1 : 0;
    token_ = token;
    r1_ = r1;
    r2_ = r2;
    r4_ = r4;
    return Verdict::Plain;
  }
  std::size_t tokens() const noexcept { return tokens_; }

 private:
  std::uint64_t blank_ = 1;  // the text starts a token
  std::uint64_t sign_ = 0, digit_ = 0, lone_period_ = 0, period_ = 0, carry_ = 0;
  std::uint64_t token_ = 0, r1_ = 0, r2_ = 0, r4_ = 0;
  std::size_t tokens_ = 0;
};

Verdict check_in_blocks(std::string_view text, std::size_t count) noexcept {
  if (!text.empty() && is_blank(text[0])) return Verdict::Unsure;  // the text starts at its first value
  BlockChecker checker;
  const char* p = text.data();
  std::size_t left = text.size();
  for (; left >= 64; p += 64, left -= 64) {
    if (const Verdict v = checker.block(classify64(p)); v != Verdict::Plain) return v;
  }
  // The rest, blank-padded, so that the last token is followed by a blank.
  char last[64];
  std::memset(last, ' ', sizeof last);
  if (left > 0) std::memcpy(last, p, left);
  if (const Verdict v = checker.block(classify64(last)); v != Verdict::Plain) return v;
  return checker.tokens() == count ? Verdict::Plain : Verdict::Unsure;
}

}  // namespace

// Only a text that is exactly `count` plain numbers is decided in blocks; any
// other (a damaged one, or one with text after its values, which is not read)
// is checked character by character.
bool check_plain_values(std::string_view text, std::size_t count) noexcept {
  return check_in_blocks(text, count) == Verdict::Plain || check_plain_values_one_by_one(text, count);
}

}  // namespace kestrune

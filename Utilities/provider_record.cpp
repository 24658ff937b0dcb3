#include "Utilities/provider_record.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstring>

#include "textrecords/characters.h"
#include "textrecords/short_decimal.h"

namespace kestrune {
namespace {

using charclass::ends_value;
using charclass::is_blank;
using charclass::is_digit;

// The longest token a 19-character text item takes whole.
constexpr std::size_t kLongestToken = 19;

const char* skip_blanks(const char* p, const char* end) noexcept {
  while (p != end && is_blank(*p)) ++p;
  return p;
}

const char* token_end(const char* p, const char* end) noexcept {
  while (p != end && !ends_value(*p)) ++p;
  return p;
}

std::int32_t two_digits(const char* p) noexcept { return (p[0] - '0') * 10 + (p[1] - '0'); }

// A character that ends a run of digits without opening a repeat count.
bool plain_break(char c) noexcept { return !is_digit(c) && c != '*'; }

// After a value: the end of the record, or a separator.  Only blanks and
// tabs may stand between values; a comma or slash is left to the general way
// unless it comes after the last value.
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

bool scan_plain_start(std::string_view record, PlainRecordStart& start) noexcept {
  const char* const end = record.data() + record.size();
  const char* p = skip_blanks(record.data(), end);
  const char* q = token_end(p, end);
  const auto date_length = static_cast<std::size_t>(q - p);
  if (date_length < 10 || date_length > kLongestToken) return false;
  if (!is_digit(p[0]) || !is_digit(p[1]) || !is_digit(p[2]) || !is_digit(p[3]) || !plain_break(p[4]) ||
      !is_digit(p[5]) || !is_digit(p[6]) || !plain_break(p[7]) || !is_digit(p[8]) || !is_digit(p[9])) {
    return false;
  }
  start.date = std::string_view(p, date_length);
  start.year = two_digits(p) * 100 + two_digits(p + 2);
  start.month = two_digits(p + 5);
  start.day = two_digits(p + 8);

  if (q == end || !is_blank(*q)) return false;
  p = skip_blanks(q, end);
  q = token_end(p, end);
  const auto time_length = static_cast<std::size_t>(q - p);
  if (time_length < 2 || time_length > kLongestToken) return false;
  if (!is_digit(p[0]) || !is_digit(p[1]) || (time_length > 2 && !plain_break(p[2]))) return false;
  start.time = std::string_view(p, time_length);
  start.hour = two_digits(p);

  if (q == end || !is_blank(*q)) {
    start.values = {};
    return q == end;  // no value may follow only when none is asked for
  }
  p = skip_blanks(q, end);
  start.values = std::string_view(p, static_cast<std::size_t>(end - p));
  return true;
}

bool convert_plain_values(std::string_view text, std::span<float> values) noexcept {
  return plain_values<true>(text, values.data(), values.size());
}

bool check_plain_values_one_by_one(std::string_view text, std::size_t count) noexcept {
  return plain_values<false>(text, nullptr, count);
}

#if defined(__SSE2__)
namespace {

// NotPlain: the block breaks the rules; Unsure: a token too long to judge
// here; either way the character-by-character check decides.
enum class Verdict { Plain, NotPlain, Unsure };

// Classes of 64 characters, one bit per character (bit i for character i).
struct Classes {
  std::uint64_t digit = 0, blank = 0, period = 0, sign = 0;
};

Classes classify(const char* p) noexcept {
  Classes c;
  for (int i = 0; i < 4; ++i) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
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

// The plain-number rules on 64 characters at a time, with what each block
// hands the next: every character a digit, blank, tab, period or sign; a sign
// only first in its token and followed by a digit or period; a period next
// to a digit, and no second period after the digits following one; tokens
// of at most 15 characters, so at most 15 digits (longer ones are left to
// the character-by-character check).  A token that passes has at least one digit and reads as a number
// without error.
class BlockChecker {
 public:
  Verdict block(const Classes& c) noexcept {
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
    tokens_ += static_cast<std::size_t>(std::popcount(token & after_blank));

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
    if (const Verdict v = checker.block(classify(p)); v != Verdict::Plain) return v;
  }
  // The rest, blank-padded, so that the last token is followed by a blank.
  char last[64];
  std::memset(last, ' ', sizeof last);
  if (left > 0) std::memcpy(last, p, left);
  if (const Verdict v = checker.block(classify(last)); v != Verdict::Plain) return v;
  return checker.tokens() == count ? Verdict::Plain : Verdict::Unsure;
}

}  // namespace

// Only a record whose whole text is exactly `count` plain numbers is decided
// in blocks; any other (a damaged one, or one with text after its values,
// which is not read) is checked character by character.
bool check_plain_values(std::string_view text, std::size_t count) noexcept {
  return check_in_blocks(text, count) == Verdict::Plain || check_plain_values_one_by_one(text, count);
}
#else
bool check_plain_values(std::string_view text, std::size_t count) noexcept {
  return check_plain_values_one_by_one(text, count);
}
#endif

}  // namespace kestrune

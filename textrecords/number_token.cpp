#include "textrecords/number_token.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

#include "textrecords/real_conversion.h"

namespace kestrune {
namespace {

constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool is_sign(char c) noexcept { return c == '+' || c == '-'; }

constexpr bool is_exponent_letter(char c) noexcept {
  switch (c) {
    case 'D': case 'd': case 'E': case 'e': case 'Q': case 'q': return true;
    default: return false;
  }
}

// The first letter of INF, INFINITY and NAN.
constexpr bool is_word_letter(char c) noexcept { return c == 'I' || c == 'i' || c == 'N' || c == 'n'; }

constexpr char lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool equal_ignoring_case(std::string_view a, std::string_view lower_b) noexcept {
  if (a.size() != lower_b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower_b[i]) return false;
  }
  return true;
}

// What the character rules saw in a token.
struct TokenShape {
  bool word = false;      // begins (after an optional sign) with I or N
  bool period = false;
  bool exponent_letter = false;
};

// The character rules.  A digit mark is set by every digit and cleared by
// every sign; a sign is refused when an earlier sign has no digit after it;
// at most one period and one exponent letter, the letter only after a digit.
// With `words`, an I or N at the start (or after a leading sign) lets
// everything through up to a closing parenthesis.  False when a character is
// refused or the token ends without the mark set.
bool passes_character_rules(std::string_view t, bool words, TokenShape& shape) noexcept {
  bool mark = false;
  bool open_sign = false;  // a sign with no digit after it yet
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (is_digit(c)) {
      mark = true;
      open_sign = false;
    } else if (is_sign(c)) {
      if (open_sign) return false;
      open_sign = true;
      mark = false;
    } else if (c == '.') {
      if (shape.period) return false;
      shape.period = true;
    } else if (is_exponent_letter(c)) {
      if (!mark || shape.exponent_letter) return false;
      shape.exponent_letter = true;
    } else if (words && is_word_letter(c) && (i == 0 || (i == 1 && is_sign(t[0])))) {
      shape.word = true;
      const std::size_t close = t.find(')', i + 1);
      if (close == std::string_view::npos) return true;
      i = close;  // the ordinary rules hold again after the parenthesis
    } else {
      return false;
    }
  }
  return mark || shape.word;
}

// Significant digits kept from a mantissa.  Far more than any rounding
// decision of a single or double precision value can depend on; what lies
// beyond is folded into one sticky digit.
constexpr std::size_t kKeptDigits = 800;
// Exponent digits beyond this only push the value further into overflow or
// underflow.
constexpr std::int64_t kExponentCap = 1'000'000'000'000;
// With at most kKeptDigits digits, a decimal exponent outside this range
// already means infinity or zero.
constexpr std::int64_t kExponentClamp = 100'000;

// Takes a token apart as one number: [sign] digits [. digits] [exponent],
// where the exponent is an exponent letter with an optional sign, or a sign
// alone, followed by digits.  The mantissa needs at least one digit.  The
// digits of `number` are put in `buffer`.  False when the token is not one
// number (2024-01-19, 1E5.5, 1E).
bool scan_number(std::string_view t, char (&buffer)[kKeptDigits + 1], DecimalNumber& number) noexcept {
  const std::size_t n = t.size();
  std::size_t i = 0;
  number = DecimalNumber{};
  if (i < n && is_sign(t[i])) number.negative = t[i++] == '-';

  std::size_t kept = 0;
  bool any_digit = false;
  bool dropped_nonzero = false;
  std::int64_t exponent = 0;
  const auto take = [&](char c, bool fraction) noexcept {
    any_digit = true;
    if (kept == 0 && c == '0') {  // leading zeros carry no digits
      if (fraction) --exponent;
    } else if (kept < kKeptDigits) {
      buffer[kept++] = c;
      if (fraction) --exponent;
    } else {
      dropped_nonzero = dropped_nonzero || c != '0';
      if (!fraction) ++exponent;
    }
  };
  while (i < n && is_digit(t[i])) take(t[i++], false);
  if (i < n && t[i] == '.') {
    ++i;
    while (i < n && is_digit(t[i])) take(t[i++], true);
  }
  if (!any_digit) return false;
  if (dropped_nonzero) {  // a digit between the kept value and the next one up
    buffer[kept++] = '1';
    --exponent;
  }

  if (i < n) {
    if (is_exponent_letter(t[i])) {
      ++i;
    } else if (!is_sign(t[i])) {
      return false;
    }
    bool negative_exponent = false;
    if (i < n && is_sign(t[i])) negative_exponent = t[i++] == '-';
    if (i == n || !is_digit(t[i])) return false;
    std::int64_t e = 0;
    for (; i < n && is_digit(t[i]); ++i) {
      if (e < kExponentCap) e = e * 10 + (t[i] - '0');
    }
    if (i != n) return false;
    exponent += negative_exponent ? -e : e;
  }
  if (exponent > kExponentClamp) exponent = kExponentClamp;
  if (exponent < -kExponentClamp) exponent = -kExponentClamp;
  number.digits = std::string_view(buffer, kept);
  number.exponent = exponent;
  return true;
}

// Powers of ten that a float holds exactly.
constexpr float kExactPowersOfTen[] = {1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F, 1e6F, 1e7F, 1e8F};

// The common short forms, [sign] digits [. digits] with at most eight
// digits, whose value as a whole number fits the 24 bits of a float: both it
// and the power of ten are exact floats, so one division rounds the quotient
// correctly.  False, with the item untouched, for anything else.
bool short_real(std::string_view t, float& item) noexcept {
  const char* p = t.data();
  const char* const end = p + t.size();
  bool negative = false;
  if (p != end && is_sign(*p)) negative = *p++ == '-';
  std::uint32_t whole = 0;
  std::size_t digits = 0;
  std::size_t scale = 0;
  for (; p != end && is_digit(*p); ++p, ++digits) whole = whole * 10 + static_cast<std::uint32_t>(*p - '0');
  if (p != end && *p == '.') {
    for (++p; p != end && is_digit(*p); ++p, ++digits, ++scale) {
      whole = whole * 10 + static_cast<std::uint32_t>(*p - '0');
    }
  }
  if (p != end || digits == 0 || digits > 8 || whole > (std::uint32_t{1} << 24)) return false;
  const float value = static_cast<float>(whole) / kExactPowersOfTen[scale];
  item = negative ? -value : value;
  return true;
}

// INF, INFINITY, NAN and NAN(...), any letter case, after an optional sign.
IoStatus word_to_real(std::string_view t, float& item) noexcept {
  bool negative = false;
  if (!t.empty() && is_sign(t[0])) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (equal_ignoring_case(t, "inf") || equal_ignoring_case(t, "infinity")) {
    item = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return IoStatus::Ok;
  }
  if (t.size() >= 3 && equal_ignoring_case(t.substr(0, 3), "nan") &&
      (t.size() == 3 || (t.size() >= 5 && t[3] == '(' && t.back() == ')'))) {
    item = std::copysign(std::numeric_limits<float>::quiet_NaN(), negative ? -1.0F : 1.0F);
    return IoStatus::Ok;
  }
  item = 0.0F;
  return IoStatus::ConversionError;
}

}  // namespace

IoStatus token_to_integer(std::string_view token, std::int32_t& item) noexcept {
  TokenShape shape;
  if (!passes_character_rules(token, false, shape)) return IoStatus::SyntaxError;

  if (!shape.period && !shape.exponent_letter) {
    // Only an optional sign and digits will do (20-4 will not).
    std::string_view digits = token;
    if (digits.front() == '+') digits.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
      item = 0;
      return IoStatus::ConversionError;
    }
    item = value;
    return IoStatus::Ok;
  }

  // Converted as a number, then truncated toward zero.
  char buffer[kKeptDigits + 1];
  DecimalNumber number;
  if (!scan_number(token, buffer, number)) return IoStatus::ConversionError;
  double value = 0.0;
  if (!to_double(number, value)) {
    item = 0;
    return IoStatus::ConversionError;
  }
  value = std::trunc(value);
  if (!(value >= -2147483648.0 && value <= 2147483647.0)) {
    item = 0;
    return IoStatus::ConversionError;
  }
  item = static_cast<std::int32_t>(value);
  return IoStatus::Ok;
}

IoStatus token_to_real(std::string_view token, float& item) noexcept {
  if (short_real(token, item)) return IoStatus::Ok;
  TokenShape shape;
  if (!passes_character_rules(token, true, shape)) return IoStatus::SyntaxError;
  if (shape.word) return word_to_real(token, item);

  char buffer[kKeptDigits + 1];
  DecimalNumber number;
  if (!scan_number(token, buffer, number)) {
    item = 0.0F;
    return IoStatus::ConversionError;
  }
  float value = 0.0F;
  const bool fits = to_float(number, value);
  item = value;  // infinity with the number's sign when it does not fit
  return fits ? IoStatus::Ok : IoStatus::ConversionError;
}

}  // namespace kestrune

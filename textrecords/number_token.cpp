// SPDX-License-Identifier: Apache-2.0
#include "textrecords/number_token.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

#include "textrecords/characters.h"
#include "textrecords/decimal_scan.h"
#include "textrecords/real_conversion.h"
#include "textrecords/short_decimal.h"

namespace kestrune {
namespace {

using charclass::is_digit;
using charclass::is_exponent_letter;
using charclass::is_sign;

// The first letter of INF, INFINITY and NAN.
constexpr bool is_word_letter(char c) noexcept { return c == 'I' || c == 'i' || c == 'N' || c == 'n'; }

// What the character rules saw in a token.
struct TokenShape {
  bool word = false;  // begins (after an optional sign) with I or N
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
  DigitBuffer buffer;
  const ScannedDecimal scanned = scan_decimal(token, DecimalRules::free_format(), buffer);
  if (scanned.kind != ScannedDecimal::Kind::Number) return IoStatus::ConversionError;
  double value = 0.0;
  if (!to_double(scanned.number, value)) {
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
  // The plain short forms take the quick road when it can decide.
  float quick = 0.0F;
  if (!token.empty() && short_decimal(token.data(), token.data() + token.size(), quick) == token.size()) {
    item = quick;
    return IoStatus::Ok;
  }
  TokenShape shape;
  if (!passes_character_rules(token, true, shape)) return IoStatus::SyntaxError;

  DigitBuffer buffer;
  const ScannedDecimal scanned = scan_decimal(token, DecimalRules::free_format(), buffer);
  switch (scanned.kind) {
    case ScannedDecimal::Kind::Infinity:
      item = scanned.negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
      return IoStatus::Ok;
    case ScannedDecimal::Kind::NaN:
      item = std::copysign(std::numeric_limits<float>::quiet_NaN(), scanned.negative ? -1.0F : 1.0F);
      return IoStatus::Ok;
    case ScannedDecimal::Kind::Invalid:
      item = 0.0F;
      return IoStatus::ConversionError;
    case ScannedDecimal::Kind::Number:
      break;
  }
  float value = 0.0F;
  const bool fits = to_float(scanned.number, value);
  item = value;  // infinity with the number's sign when it does not fit
  return fits ? IoStatus::Ok : IoStatus::ConversionError;
}

}  // namespace kestrune

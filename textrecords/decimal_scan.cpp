// SPDX-License-Identifier: Apache-2.0
#include "textrecords/decimal_scan.h"

#include <cstdint>

#include "textrecords/characters.h"

namespace kestrune {
namespace {

// Exponent digits beyond this only push the value further into overflow or
// underflow.
constexpr std::int64_t exponent_cap = 1'000'000'000'000;
// With at most kept_digits digits, a decimal exponent outside this range
// already means infinity or zero.
constexpr std::int64_t exponent_clamp = 100'000;

// Walks the characters of the text, passing over blanks when they are
// ignored, and ending at a separator when one ends the number.
template <bool BlanksIgnored>
class Cursor {
 public:
  Cursor(std::string_view text, bool separators_end) noexcept : text_(text), separators_end_(separators_end) { skip(); }
  bool done() const noexcept { return pos_ == text_.size() || (separators_end_ && charclass::ends_value(text_[pos_])); }
  char peek() const noexcept { return text_[pos_]; }
  void next() noexcept {
    ++pos_;
    skip();
  }
  bool at_digit() const noexcept { return !done() && charclass::is_digit(peek()); }
  bool at_sign() const noexcept { return !done() && charclass::is_sign(peek()); }
  std::size_t position() const noexcept { return pos_; }
  // The characters from here to the end of the number, blanks left out
  // (at most N of them; `overflow` when there are more).
  template <std::size_t N>
  std::string_view rest(char (&buffer)[N], bool& overflow) noexcept {
    if constexpr (!BlanksIgnored) {
      std::size_t end = pos_;
      while (end < text_.size() && !(separators_end_ && charclass::ends_value(text_[end]))) ++end;
      overflow = false;
      const std::string_view word = text_.substr(pos_, end - pos_);
      pos_ = end;
      return word;
    } else {
      std::size_t n = 0;
      overflow = false;
      for (; !done(); next()) {
        if (n == N) {
          overflow = true;
          break;
        }
        buffer[n++] = peek();
      }
      return {buffer, n};
    }
  }

 private:
  void skip() noexcept {
    if constexpr (BlanksIgnored) {
      while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
  }
  std::string_view text_;
  bool separators_end_;
  std::size_t pos_ = 0;
};

// INF, INFINITY, NAN and, with the free-format forms, NAN(...).
template <bool BlanksIgnored>
ScannedDecimal scan_word(Cursor<BlanksIgnored>& c, const DecimalRules& rules, bool negative) noexcept {
  ScannedDecimal s;
  s.negative = negative;
  char buffer[9];
  bool overflow = false;
  const std::string_view word = c.rest(buffer, overflow);
  s.length = c.position();
  if (overflow) return s;
  if (charclass::equal_ignoring_case(word, "inf") || charclass::equal_ignoring_case(word, "infinity")) {
    s.kind = ScannedDecimal::Kind::Infinity;
    return s;
  }
  if (word.size() >= 3 && charclass::equal_ignoring_case(word.substr(0, 3), "nan") &&
      (word.size() == 3 || (rules.nan_forms && word.size() >= 5 && word[3] == '(' && word.back() == ')'))) {
    s.kind = ScannedDecimal::Kind::NaN;
    if (!rules.nan_forms) s.negative = false;  // an F field's NaN has no sign
  }
  return s;
}

template <bool BlanksIgnored>
ScannedDecimal scan(std::string_view text, const DecimalRules& rules, DigitBuffer& buffer) noexcept {
  Cursor<BlanksIgnored> c(text, rules.separators_end);
  ScannedDecimal s;
  if (c.at_sign()) {
    s.negative = c.peek() == '-';
    c.next();
  }
  if (!c.done() && (charclass::upper(c.peek()) == 'I' || charclass::upper(c.peek()) == 'N')) {
    return scan_word(c, rules, s.negative);
  }

  std::size_t kept = 0;
  bool any_digit = false;
  bool period = false;
  bool dropped_nonzero = false;
  std::int64_t exponent = 0;
  for (;; c.next()) {
    if (c.at_digit()) {
      const char d = c.peek();
      any_digit = true;
      if (kept == 0 && d == '0') {  // leading zeros carry no digits
        if (period) --exponent;
      } else if (kept < kept_digits) {
        buffer[kept++] = d;
        if (period) --exponent;
      } else {
        dropped_nonzero = dropped_nonzero || d != '0';
        if (!period) ++exponent;
      }
    } else if (!period && !c.done() && c.peek() == '.') {
      period = true;
    } else {
      break;
    }
  }
  if (!any_digit) return s;
  if (dropped_nonzero) {  // a digit between the kept value and the next one up
    buffer[kept++] = '1';
    --exponent;
  }

  if (!c.done()) {
    if (charclass::is_exponent_letter(c.peek())) {
      c.next();
    } else if (!charclass::is_sign(c.peek())) {
      return s;
    }
    bool negative_exponent = false;
    if (c.at_sign()) {
      negative_exponent = c.peek() == '-';
      c.next();
    }
    if (!c.at_digit()) return s;
    std::int64_t e = 0;
    for (; c.at_digit(); c.next()) {
      if (e < exponent_cap) e = e * 10 + (c.peek() - '0');
    }
    if (!c.done()) return s;
    exponent += negative_exponent ? -e : e;
  }
  if (!period) exponent -= rules.implied_decimals;
  if (exponent > exponent_clamp) exponent = exponent_clamp;
  if (exponent < -exponent_clamp) exponent = -exponent_clamp;

  s.kind = ScannedDecimal::Kind::Number;
  s.number.negative = s.negative;
  s.number.digits = std::string_view(buffer, kept);
  s.number.exponent = exponent;
  s.length = c.position();
  return s;
}

}  // namespace

ScannedDecimal scan_decimal(std::string_view text, const DecimalRules& rules, DigitBuffer& digits) noexcept {
  return rules.blanks_ignored ? scan<true>(text, rules, digits) : scan<false>(text, rules, digits);
}

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
#include "textrecords/layout.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>

#include "textrecords/characters.h"

namespace kestrune {
namespace {

// Reads the notation left to right.  Blanks may stand around elements, commas
// and parentheses, between a repeat count and its field, and inside the angle
// brackets of a run-time count; never inside a field such as F12.3.
class LayoutParser {
 public:
  // The parser holds only a view, so the notation must outlive it; Layout::parse keeps to this by
  // using the parser up within one expression.
  explicit LayoutParser(std::string_view notation) noexcept : text_(notation) {}

  // Empty parentheses give an empty list. After a comma the loop goes straight back to element(),
  // so (A4,) fails there for want of a field.
  std::vector<LayoutElement> parse() {
    std::vector<LayoutElement> elements;
    skip_blanks();
    expect('(', "a layout begins with (");
    skip_blanks();
    if (take(')')) {
      finish();
      return elements;
    }
    for (;;) {
      elements.push_back(element());
      skip_blanks();
      if (take(',')) continue;
      expect(')', "expected , or ) after an element");
      finish();
      return elements;
    }
  }

 private:
  // The column is that of the first character not yet taken, counted from 1. A check made after
  // number() therefore points just past the digits: in (0A4) the zero count is reported at column
  // 3.
  [[noreturn]] void fail(std::string_view why) const {
    std::string what = "field layout ";
    what += text_;
    what += ", column ";
    what += std::to_string(at_ + 1);
    what += ": ";
    what += why;
    throw std::invalid_argument(what);
  }

  bool at_end() const noexcept { return at_ >= text_.size(); }
  // The '\0' past the end is no digit, letter, quote or sign, so callers can test the next
  // character without a bounds check.
  char peek() const noexcept { return at_end() ? '\0' : text_[at_]; }
  static constexpr bool is_digit(char c) noexcept { return charclass::is_digit(c); }
  static constexpr bool is_letter(char c) noexcept { return charclass::is_letter(c); }
  static constexpr char upper(char c) noexcept { return charclass::upper(c); }

  void skip_blanks() noexcept {
    while (!at_end() && text_[at_] == ' ') ++at_;
  }
  // Moves on only when the character matches, and skips no blanks itself. Callers skip them where
  // the notation allows, which is how F12 .3 comes to be refused.
  bool take(char c) noexcept {
    if (peek() != c) return false;
    ++at_;
    return true;
  }
  void expect(char c, std::string_view why) {
    if (!take(c)) fail(why);
  }
  void finish() {
    skip_blanks();
    if (!at_end()) fail("text after the closing )");
  }

  // An unsigned whole number that fits a 32-bit signed integer.
  std::int32_t number(std::string_view what) {
    if (!is_digit(peek())) fail(what);
    std::int64_t value = 0;
    while (is_digit(peek())) {
      value = value * 10 + (text_[at_] - '0');
      // Tested after every digit, so value is at most 2147483647 before the next step and the
      // multiplication stays far inside 64 bits however long the digits run.
      if (value > std::numeric_limits<std::int32_t>::max()) fail("number too large");
      ++at_;
    }
    return static_cast<std::int32_t>(value);
  }

  std::int32_t positive_number(std::string_view what) {
    const std::int32_t value = number(what);
    if (value < 1) fail(what);
    return value;
  }

  LayoutElement element() {
    skip_blanks();
    const char c = peek();
    // A literal returns before any count is read, so its repeat stays 1; in 3"-" the quote reaches
    // data_field() and is refused as no field letter.
    if (c == '"' || c == '\'') return literal();
    LayoutElement e;
    if (c == '<') {
      run_time_count(e);
      skip_blanks();
    } else if (is_digit(c)) {
      e.repeat = positive_number("a repeat count is a whole number of at least 1");
      skip_blanks();
    }
    data_field(e);
    return e;
  }

  // "text" or 'text'; the quote doubled inside stands for one quote.
  LayoutElement literal() {
    const char quote = text_[at_++];
    LayoutElement e;
    e.kind = FieldKind::Literal;
    for (;;) {
      if (at_end()) fail("literal text without its closing quote");
      const char c = text_[at_++];
      if (c == quote) {
        // A second quote directly after the first is taken too and one is added to the text, so
        // 'it''s' gives it's. Otherwise the first one closed the literal. The other kind of quote
        // is ordinary text.
        if (!take(quote)) return e;
      }
      e.literal += c;
    }
  }

  // <NAME>, <NAME+k> or <NAME-k>.
  void run_time_count(LayoutElement& e) {
    ++at_;  // the <
    skip_blanks();
    if (!is_letter(peek())) fail("a run-time count names a value: <NL>");
    const std::size_t first = at_;
    while (is_letter(peek()) || is_digit(peek()) || peek() == '_') ++at_;
    e.count_name.assign(text_.substr(first, at_ - first));
    skip_blanks();
    if (peek() == '+' || peek() == '-') {
      const bool minus = text_[at_++] == '-';
      skip_blanks();
      const std::int32_t k = number("expected a whole number after the sign");
      e.count_offset = minus ? -k : k;
      skip_blanks();
    }
    expect('>', "expected > closing the run-time count");
  }

  // A letter of the table of field kinds, then its width and digits as the
  // row's shape says.
  void data_field(LayoutElement& e) {
    const char letter = upper(peek());
    for (std::size_t k = 0; k < std::size(field_kinds); ++k) {
      const FieldKindRow& row = field_kinds[k];
      if (row.letter != letter) continue;
      ++at_;
      // The row's index becomes the kind, so field_kinds must keep its rows in the order of the
      // FieldKind enumerators.
      e.kind = static_cast<FieldKind>(k);
      switch (row.shape) {
        case FieldShape::OptionalWidth:
          if (is_digit(peek())) e.width = width();
          return;
        case FieldShape::WidthOptionalDigits:
          e.width = width();
          if (take('.')) {
            e.digits = number("expected the least number of digits after the period");
            // number() reads no sign, so digits is not negative and the cast keeps its value.
            // Equality passes: I4.4 is accepted, I2.4 refused.
            if (static_cast<std::uint32_t>(e.digits) > e.width) fail("more digits than the field is wide");
          }
          return;
        case FieldShape::WidthAndDecimals:
          e.width = width();
          if (!take('.')) fail(std::string(1, letter) + " field gives its decimals: " + letter + "w.d");
          e.digits = number("expected the number of decimals after the period");
          return;
      }
    }
    // "expected an A, I or F field"
    std::string why = "expected an ";
    for (std::size_t k = 0; k < std::size(field_kinds); ++k) {
      if (k > 0) why += k + 1 == std::size(field_kinds) ? " or " : ", ";
      why += field_kinds[k].letter;
    }
    fail(why + " field");
  }

  std::uint32_t width() {
    // Zero is refused, so a width of 0 in a data element can only mean that none was given.
    return static_cast<std::uint32_t>(positive_number("a field width is a whole number of at least 1"));
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

Layout Layout::parse(std::string_view notation) {
  Layout layout;
  layout.notation_.assign(notation);
  layout.elements_ = LayoutParser(notation).parse();
  return layout;
}

}  // namespace kestrune

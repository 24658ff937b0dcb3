#include "textrecords/edit_input.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "textrecords/real_conversion.h"

namespace kestrune {
namespace {

// The characters of an I or F field: up to its width, cut at the end of the
// record (the rest reads as blanks, which are ignored anyway) and at a comma,
// which ends the field early.
std::string_view numeric_field(std::string_view rest, std::size_t width, std::size_t& consumed) noexcept {
  const std::string_view field = rest.substr(0, std::min(width, rest.size()));
  const std::size_t comma = field.find(',');
  if (comma != std::string_view::npos) {
    consumed = comma + 1;
    return field.substr(0, comma);
  }
  consumed = width;
  return field;
}

// Walks the characters of a field, passing over blanks.
class NonBlank {
 public:
  explicit NonBlank(std::string_view field) noexcept : field_(field) { skip(); }

  bool done() const noexcept { return pos_ == field_.size(); }
  char peek() const noexcept { return field_[pos_]; }
  void next() noexcept {
    ++pos_;
    skip();
  }
  bool take(char c) noexcept {
    if (done() || peek() != c) return false;
    next();
    return true;
  }
  // Takes an optional sign; true when it was a minus.
  bool take_sign() noexcept {
    if (take('-')) return true;
    take('+');
    return false;
  }
  bool at_digit() const noexcept { return !done() && peek() >= '0' && peek() <= '9'; }

 private:
  void skip() noexcept {
    while (pos_ < field_.size() && field_[pos_] == ' ') ++pos_;
  }
  std::string_view field_;
  std::size_t pos_ = 0;
};

char upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The rest of the field, blanks ignored, spells `word` in either case.
bool spells(NonBlank chars, std::string_view word) noexcept {
  for (const char w : word) {
    if (chars.done() || upper(chars.peek()) != w) return false;
    chars.next();
  }
  return chars.done();
}

// Reads an optionally signed exponent; very long ones saturate, since any
// exponent beyond the limit already means overflow or zero.
bool read_exponent(NonBlank& chars, std::int64_t& exponent) noexcept {
  constexpr std::int64_t limit = std::int64_t{1} << 50;
  const bool negative = chars.take_sign();
  if (!chars.at_digit()) return false;
  std::int64_t e = 0;
  while (chars.at_digit()) {
    if (e < limit) e = e * 10 + (chars.peek() - '0');
    chars.next();
  }
  exponent = negative ? -e : e;
  return true;
}

// Significant digits kept from a field; beyond them a non-zero sticky digit
// stands for the dropped ones (see to_float, which keeps as many).
constexpr std::size_t kFieldDigits = 800;

bool is_exponent_letter(char c) noexcept {
  const char u = upper(c);
  return u == 'E' || u == 'D' || u == 'Q';
}

}  // namespace

void read_text_field(std::string_view rest, std::size_t width, char* item, std::size_t item_length,
                     std::size_t& consumed) noexcept {
  consumed = width;
  // The field is `width` characters, the part beyond the record being blanks.
  // Its last item_length characters go to the item when it is at least as
  // long; otherwise all of it, padded with blanks.
  const std::size_t taken = std::min(width, item_length);
  const std::size_t start = width - taken;
  const std::size_t available = start < rest.size() ? std::min(rest.size() - start, taken) : 0;
  if (available > 0) std::memcpy(item, rest.data() + start, available);
  std::memset(item + available, ' ', item_length - available);
}

IoStatus read_integer_field(std::string_view rest, std::size_t width, std::int32_t& value,
                            std::size_t& consumed) noexcept {
  NonBlank chars(numeric_field(rest, width, consumed));
  value = 0;
  if (chars.done()) return IoStatus::Ok;
  const bool negative = chars.take_sign();
  if (!chars.at_digit()) return IoStatus::ConversionError;
  constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  while (chars.at_digit()) {
    magnitude = std::min(magnitude * 10 + (chars.peek() - '0'), limit + 1);
    chars.next();
  }
  if (!chars.done()) return IoStatus::ConversionError;
  if (magnitude > (negative ? limit : limit - 1)) return IoStatus::ConversionError;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return IoStatus::Ok;
}

IoStatus read_real_field(std::string_view rest, std::size_t width, int decimals, float& value,
                         std::size_t& consumed) noexcept {
  NonBlank chars(numeric_field(rest, width, consumed));
  value = 0.0f;
  if (chars.done()) return IoStatus::Ok;
  const bool negative = chars.take_sign();

  if (!chars.done() && (upper(chars.peek()) == 'I' || upper(chars.peek()) == 'N')) {
    if (spells(chars, "INF") || spells(chars, "INFINITY")) {
      value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
      return IoStatus::Ok;
    }
    if (spells(chars, "NAN")) {
      value = std::numeric_limits<float>::quiet_NaN();
      return IoStatus::Ok;
    }
    return IoStatus::ConversionError;
  }

  char digits[kFieldDigits + 1];
  std::size_t kept = 0;
  std::int64_t dropped = 0;        // significant digits beyond kFieldDigits
  bool dropped_non_zero = false;
  std::int64_t fraction_digits = 0;  // digits after the period, leading zeros included
  bool any_digit = false;
  bool period = false;
  for (;; chars.next()) {
    if (chars.at_digit()) {
      const char c = chars.peek();
      any_digit = true;
      if (period) ++fraction_digits;
      if (kept == 0 && c == '0') continue;  // leading zeros carry no value
      if (kept < kFieldDigits) {
        digits[kept++] = c;
      } else {
        ++dropped;
        dropped_non_zero = dropped_non_zero || c != '0';
      }
    } else if (!period && !chars.done() && chars.peek() == '.') {
      period = true;
    } else {
      break;
    }
  }
  if (!any_digit) return IoStatus::ConversionError;

  std::int64_t exponent = 0;
  if (!chars.done()) {
    const char c = chars.peek();
    if (is_exponent_letter(c)) {
      chars.next();
    } else if (c != '+' && c != '-') {
      return IoStatus::ConversionError;
    }
    if (!read_exponent(chars, exponent) || !chars.done()) return IoStatus::ConversionError;
  }

  if (dropped_non_zero) {
    digits[kept++] = '1';
    --dropped;
  }
  // Without a period the last `decimals` digits are the fraction.
  exponent += dropped - (period ? fraction_digits : std::int64_t{decimals});

  DecimalNumber number;
  number.negative = negative;
  number.digits = std::string_view(digits, kept);
  number.exponent = exponent;
  if (!to_float(number, value)) {
    // Too large for single precision: a number that cannot be converted.
    value = 0.0f;
    return IoStatus::ConversionError;
  }
  return IoStatus::Ok;
}

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
#include "textrecords/edit_input.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "textrecords/characters.h"
#include "textrecords/decimal_scan.h"
#include "textrecords/real_conversion.h"
#include "textrecords/short_decimal.h"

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
  bool at_digit() const noexcept { return !done() && charclass::is_digit(peek()); }

 private:
  void skip() noexcept {
    while (pos_ < field_.size() && field_[pos_] == ' ') ++pos_;
  }
  std::string_view field_;
  std::size_t pos_ = 0;
};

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
  const std::string_view field = numeric_field(rest, width, consumed);
  value = 0.0f;
  // The common shape: leading blanks, a plain number, nothing after it but blanks.
  const char* p = field.data();
  const char* const end = p + field.size();
  while (p != end && *p == ' ') ++p;
  if (p == end) return IoStatus::Ok;  // a blank field reads 0.0
  float quick = 0.0f;
  if (const std::size_t used = short_decimal(p, end, quick, decimals); used != 0) {
    const char* q = p + used;
    while (q != end && *q == ' ') ++q;
    if (q == end) {
      value = quick;
      return IoStatus::Ok;
    }
  }

  return read_real_field_general(field, decimals, value);
}

IoStatus read_real_field_general(std::string_view field, int decimals, float& value) noexcept {
  value = 0.0f;
  if (field.find_first_not_of(' ') == std::string_view::npos) return IoStatus::Ok;  // a blank field reads 0.0
  DigitBuffer digits;
  const ScannedDecimal scanned = scan_decimal(field, DecimalRules::field(decimals), digits);
  switch (scanned.kind) {
    case ScannedDecimal::Kind::Infinity:
      value = scanned.negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
      return IoStatus::Ok;
    case ScannedDecimal::Kind::NaN:
      value = std::numeric_limits<float>::quiet_NaN();
      return IoStatus::Ok;
    case ScannedDecimal::Kind::Invalid:
      return IoStatus::ConversionError;
    case ScannedDecimal::Kind::Number:
      break;
  }
  if (!to_float(scanned.number, value)) {
    // Too large for single precision: a number that cannot be converted.
    value = 0.0f;
    return IoStatus::ConversionError;
  }
  return IoStatus::Ok;
}

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
#include "textrecords/list_input.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textrecords/characters.h"
#include "textrecords/number_token.h"

namespace kestrune {
namespace {

// The longest text value a record may give.
constexpr std::size_t max_text_value = 2049;
// Repeat counts beyond this owe more copies than any item list holds.
constexpr std::uint64_t repeat_cap = 1'000'000'000'000;

using charclass::ends_value;
using charclass::is_blank;
using charclass::is_digit;

// What a value gives its item, and the copies a repeat count owes.
struct Value {
  bool null = false;
  bool quoted = false;
  std::string_view text;  // for a quoted text, without its marks
};

// The state of one read: where it stands in the current record, the copies
// a repeat count still owes, and whether the last value separator was a
// comma (so that a further comma gives a null value).
class ListReader {
 public:
  explicit ListReader(RecordSource& source) noexcept : source_(source), from_file_(source.is_file()) {}

  IoStatus read(std::span<const InItem> items) {
    if (const IoStatus s = source_.next_record(record_); !ok(s)) return s;
    for (ItemCursor<InItem> item(items); !item.done(); item.next()) {
      Value value;
      if (owed_ > 0) {
        --owed_;
        value = repeated_;
      } else {
        bool slash = false;
        if (const IoStatus s = next_value(item.kind() == ItemKind::Text, value, slash); !ok(s)) return s;
        if (slash) return IoStatus::Ok;
      }
      if (value.null) continue;
      if (const IoStatus s = store(item, value); !ok(s)) return s;
    }
    return IoStatus::Ok;
  }

 private:
  IoStatus next_record() {
    // A leading comma gives a null value only in the first record.
    if (!started_) after_comma_ = false;
    pos_ = 0;
    return source_.next_record(record_);
  }

  // Finds the next value for an item, passing over separators and record
  // ends.  `slash` is set when a slash ends the read instead.
  IoStatus next_value(bool text_item, Value& value, bool& slash) {
    for (;;) {
      while (pos_ < record_.size() && is_blank(record_[pos_])) ++pos_;
      if (pos_ == record_.size()) {
        if (const IoStatus s = next_record(); !ok(s)) return s;
        continue;
      }
      const char c = record_[pos_];
      if (c == '/') {
        slash = true;
        return IoStatus::Ok;
      }
      if (c != ',') break;
      ++pos_;
      started_ = true;
      if (after_comma_) {
        value.null = true;
        return IoStatus::Ok;
      }
      after_comma_ = true;  // the comma closing the previous value
    }
    started_ = true;
    after_comma_ = false;

    // Digits directly followed by an asterisk are a repeat count.
    std::uint64_t copies = 1;
    std::size_t p = pos_;
    std::uint64_t r = 0;
    while (p < record_.size() && is_digit(record_[p])) {
      r = std::min(repeat_cap, r * 10 + static_cast<std::uint64_t>(record_[p] - '0'));
      ++p;
    }
    if (p > pos_ && p < record_.size() && record_[p] == '*') {
      if (r == 0) return IoStatus::SyntaxError;
      copies = r;
      pos_ = p + 1;
      p = pos_;
      if (pos_ == record_.size() || ends_value(record_[pos_])) {  // r null values
        value.null = true;
        owed_ = copies - 1;
        repeated_ = value;
        return IoStatus::Ok;
      }
    }

    const char first = record_[pos_];
    if (first == '\'' || first == '"') {
      value.quoted = true;
      // A number item refuses a quoted text; the read ends there, so it
      // need not be read.
      if (text_item) {
        if (const IoStatus s = read_quoted(value.text); !ok(s)) return s;
      }
    } else {
      while (p < record_.size() && !ends_value(record_[p])) ++p;
      value.text = record_.substr(pos_, p - pos_);
      pos_ = p;
    }
    owed_ = copies - 1;
    repeated_ = value;
    return IoStatus::Ok;
  }

  // A text in apostrophes or quotation marks; a doubled mark stands for one.
  // It goes on over record ends, which add no character.
  IoStatus read_quoted(std::string_view& text) {
    const char mark = record_[pos_++];
    std::size_t n = 0;
    for (;;) {
      if (pos_ == record_.size()) {
        if (const IoStatus s = next_record(); !ok(s)) return s;
        continue;
      }
      const char c = record_[pos_++];
      if (c == mark) {
        if (pos_ == record_.size() || record_[pos_] != mark) break;
        ++pos_;
      }
      if (n == max_text_value) return IoStatus::SyntaxError;
      quoted_[n++] = c;
    }
    text = std::string_view(quoted_, n);
    return IoStatus::Ok;
  }

  IoStatus store(const ItemCursor<InItem>& item, const Value& value) const noexcept {
    switch (item.kind()) {
      case ItemKind::Text: {
        if (value.text.size() > max_text_value) return IoStatus::SyntaxError;
        char* const to = item.text();
        const std::size_t length = item.length();
        const std::size_t n = std::min(length, value.text.size());
        std::copy_n(value.text.data(), n, to);
        std::fill(to + n, to + length, ' ');
        return IoStatus::Ok;
      }
      case ItemKind::Integer:
        if (refused_by_number(value)) return IoStatus::ConversionError;
        return token_to_integer(value.text, *item.integer());
      case ItemKind::Real:
        if (refused_by_number(value)) return IoStatus::ConversionError;
        return token_to_real(value.text, *item.real());
    }
    return IoStatus::SyntaxError;
  }

  // A quoted text, or from a file a value that looks like a truth value
  // (T, F, .T, .F in either case), is no number.
  bool refused_by_number(const Value& value) const noexcept {
    if (value.quoted) return true;
    if (!from_file_) return false;
    const std::string_view t = value.text;
    const auto truth_letter = [](char c) noexcept { return c == 'T' || c == 't' || c == 'F' || c == 'f'; };
    return truth_letter(t[0]) || (t[0] == '.' && t.size() > 1 && truth_letter(t[1]));
  }

  RecordSource& source_;
  const bool from_file_;
  std::string_view record_;
  std::size_t pos_ = 0;
  bool started_ = false;     // a value or comma has been taken
  bool after_comma_ = true;  // the last separator was a comma, or nothing yet in the first record
  std::uint64_t owed_ = 0;   // copies a repeat count still owes
  Value repeated_;
  char quoted_[max_text_value];
};

}  // namespace

IoStatus list_read(RecordSource& source, std::span<const InItem> items) {
  ListReader reader(source);
  return reader.read(items);
}

}  // namespace kestrune

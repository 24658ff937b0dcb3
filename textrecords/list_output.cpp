// SPDX-License-Identifier: Apache-2.0
#include "textrecords/list_output.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune {
namespace {

// Integers are right-aligned in a field this wide.
constexpr std::size_t integer_width = 12;

enum class LastItem : std::uint8_t { None, Text, Integer };

// The record being built: its characters (the sink's scratch buffer),
// whether it still owes its leading blank, and the kind of its last item.
class ListWriter {
 public:
  explicit ListWriter(RecordSink& sink) : sink_(sink), record_(sink.scratch()) {
    record_.clear();
    record_.reserve(list_record_width);
  }

  IoStatus text(std::string_view t) {
    const std::size_t room = list_record_width - record_.size();
    const bool held = !record_.empty();
    if (owes_blank_) {
      record_ += ' ';
      owes_blank_ = false;
    } else if (last_ == LastItem::Integer && room > 0) {
      record_ += ' ';
    }
    // The fit test counts the room before the separating blank.
    if (t.size() > room && held) {
      if (const IoStatus s = start_line_with_blank(); !ok(s)) return s;
    }
    for (;;) {
      const std::size_t n = std::min(t.size(), list_record_width - record_.size());
      record_.append(t.data(), n);
      t.remove_prefix(n);
      if (t.empty()) break;
      if (const IoStatus s = start_line_with_blank(); !ok(s)) return s;
    }
    last_ = LastItem::Text;
    return IoStatus::Ok;
  }

  IoStatus integer(std::int32_t v) {
    if (list_record_width - record_.size() < integer_width) {
      if (const IoStatus s = end_record(); !ok(s)) return s;
    }
    // The field's own leading blanks stand in for a blank still owed.
    char digits[integer_width];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    record_.append(integer_width - length, ' ');
    record_.append(digits, length);
    owes_blank_ = false;
    last_ = LastItem::Integer;
    return IoStatus::Ok;
  }

  IoStatus finish() {
    if (record_.empty()) record_ += ' ';
    return end_record();
  }

 private:
  IoStatus end_record() {
    const IoStatus s = sink_.write_record(record_);
    record_.clear();
    owes_blank_ = true;
    last_ = LastItem::None;
    return s;
  }

  IoStatus start_line_with_blank() {
    const IoStatus s = end_record();
    record_ += ' ';
    owes_blank_ = false;
    return s;
  }

  RecordSink& sink_;
  std::string& record_;
  bool owes_blank_ = true;
  LastItem last_ = LastItem::None;
};

}  // namespace

IoStatus list_write(RecordSink& sink, std::span<const OutItem> items) {
  ListWriter writer(sink);
  for (ItemCursor<OutItem> item(items); !item.done(); item.next()) {
    IoStatus s = IoStatus::Ok;
    switch (item.kind()) {
      case ItemKind::Text:
        s = writer.text(item.text_value());
        break;
      case ItemKind::Integer:
        s = writer.integer(item.integer_value());
        break;
      case ItemKind::Real:
        // Reals are never written in free format: a caller's mistake,
        // caught in debug builds and skipped otherwise.
        assert(false && "real item in a free-format write");
        break;
    }
    if (!ok(s)) return s;
  }
  return writer.finish();
}

}  // namespace kestrune

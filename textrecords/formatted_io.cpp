// SPDX-License-Identifier: Apache-2.0
#include "textrecords/formatted_io.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "textrecords/characters.h"
#include "textrecords/edit_input.h"
#include "textrecords/edit_output.h"
#include "textrecords/field_kinds.h"
#include "textrecords/short_decimal.h"

namespace kestrune {
namespace {

// How many copies of the element the walk makes at this visit.  A run-time
// count below 1 gives none and marks the call for RepeatCountError.
std::int64_t copies_of(const LayoutElement& e, std::span<const RepeatCount> counts, bool& count_below_one) {
  if (e.count_name.empty()) return e.repeat;
  for (const RepeatCount& c : counts) {
    if (c.name != e.count_name) continue;
    const std::int64_t n = std::int64_t{c.value} + e.count_offset;
    if (n < 1) {
      count_below_one = true;
      return 0;
    }
    return n;
  }
  throw std::logic_error("field layout uses the run-time count <" + e.count_name + "> but none was given");
}

// The characters of the record from `pos` on; nothing once past its end.
std::string_view rest_of(std::string_view record, std::size_t pos) noexcept {
  return pos < record.size() ? std::string_view(record.data() + pos, record.size() - pos) : std::string_view{};
}

// Whether the first `length` characters of `rest` (fewer when it is
// shorter) hold nothing but blanks, and a comma that ended the field early.
bool only_blanks(std::string_view rest, std::size_t length) noexcept {
  const std::string_view field = rest.substr(0, std::min(length, rest.size()));
  return field.find_first_not_of(" ,") == std::string_view::npos;
}

// Converts one data field at `pos` into the cursor's current item and moves
// `pos` past what the field used.  A field whose row takes another kind of
// item (an I field for a text item) is a ConversionError that leaves the item
// as it is.
IoStatus read_field(const LayoutElement& e, std::string_view record, std::size_t& pos,
                    const ItemCursor<InItem>& item) noexcept {
  return with_field_kind(e.kind, [&](auto kind) noexcept {
    constexpr const FieldKindRow& row = row_of(decltype(kind)::value);
    if (item.kind() != row.item) return IoStatus::ConversionError;
    std::size_t consumed = 0;
    const IoStatus status = row.read(rest_of(record, pos), {e.width, e.digits}, item, consumed);
    pos += consumed;
    return status;
  });
}

// Formats the cursor's current item as one data field of the record; false
// when the field's row takes another kind of item.
bool write_field(const LayoutElement& e, std::string& record, const ItemCursor<OutItem>& item) {
  return with_field_kind(e.kind, [&](auto kind) {
    constexpr const FieldKindRow& row = row_of(decltype(kind)::value);
    if (item.kind() != row.item) return false;
    row.write(record, {e.width, e.digits}, item);
    return true;
  });
}

// Writes k F fields of the same width side by side; the values take the
// quick road while they can and the general rule one at a time otherwise.
void write_real_fields(std::string& record, const float* values, std::size_t k, std::size_t width, int decimals) {
  const std::size_t at = record.size();
  record.resize(at + k * width);
  write_real_fields_over(record.data() + at, values, k, width, decimals);
}

}  // namespace

bool read_plain_row(std::string_view record, std::size_t label_width, char* label, std::size_t label_length,
                    std::size_t field_width, int decimals, std::span<float> values) noexcept {
  if (record.size() != label_width + field_width * values.size() || decimals < 1 || decimals > 15 ||
      static_cast<std::size_t>(decimals) + 2 > field_width) {
    return false;
  }
  std::size_t used = 0;
  read_text_field(record, label_width, label, label_length, used);
  const auto whole_width = field_width - 1 - static_cast<std::size_t>(decimals);
  const char* field = record.data() + label_width;
  const bool f12_3 = whole_width == 8 && decimals == 3;
  const std::size_t last = values.size() - 1;
  for (std::size_t i = 0; i < values.size(); ++i) {
    float& value = values[i];
#if defined(__SSE2__)
    // Sixteen characters at once for every field but the last, which has
    // none after it in the record.
    if (f12_3 && (i < last ? f12_3_field_sse2(field, value) : f12_3_field(field, value))) {
#else
    if (f12_3 && f12_3_field(field, value)) {  // the field at once
#endif
      field += 12;
      continue;
    }
    // Blanks, an optional minus sign, digits up to the period in its place,
    // the period and the decimals.
    const char* p = field;
    const char* const point = field + whole_width;
    while (p != point && *p == ' ') ++p;
    const bool negative = p != point && *p == '-';
    if (negative) ++p;
    if (p == point || *point != '.') return false;
    std::uint64_t whole = 0;
    if (take_digits(p, point, whole) != point) return false;
    const char* const end = field + field_width;
    if (take_digits(point + 1, end, whole) != end) return false;
    if ((point - p) + decimals > 15 || !exact_quotient(whole, decimals, negative, value)) return false;
    field = end;
  }
  return true;
}

// The walk goes on past the last item until it reaches a data field that has
// copies, or the end of the layout, so that a run-time count below 1 standing
// after the last item is still noticed.  A pass over the whole layout that
// takes no item ends the read rather than reading record after record.  A
// read always takes its first record, even with no items.
IoStatus formatted_read(RecordSource& source, const Layout& layout, std::span<const InItem> items,
                        std::span<const RepeatCount> counts, LenientReals* lenient) {
  std::string_view record;
  if (const IoStatus s = source.next_record(record); !ok(s)) return s;

  ItemCursor<InItem> item(items);
  bool count_below_one = false;
  const auto done = [&] { return count_below_one ? IoStatus::RepeatCountError : IoStatus::Ok; };
  std::size_t pos = 0;
  for (;;) {
    bool took_an_item = false;
    for (const LayoutElement& e : layout.elements()) {
      std::int64_t n = copies_of(e, counts, count_below_one);
      if (!e.is_data()) {
        // Literal text is never read; the walk steps over its characters.
        pos += static_cast<std::size_t>(n) * e.literal.size();
        continue;
      }
      for (; n > 0; --n) {
        if (item.done()) return done();
        if (lenient != nullptr && e.kind == FieldKind::Real && item.kind() == ItemKind::Real) {
          float& value = *item.real();
          const std::size_t start = pos;
          if (pos >= record.size()) {
            value = lenient->substitute;
          } else if (const IoStatus s = read_field(e, record, pos, item);
                     !ok(s) || (lenient->blank_is_unreadable && only_blanks(rest_of(record, start), pos - start))) {
            value = lenient->substitute;
            ++lenient->unreadable;
            if (lenient->unreadable_items != nullptr) lenient->unreadable_items->push_back(lenient->reals);
          }
          ++lenient->reals;
        } else if (const IoStatus s = read_field(e, record, pos, item); !ok(s)) {
          return s;
        }
        item.next();
        took_an_item = true;
      }
    }
    if (item.done() || !took_an_item) return done();
    if (const IoStatus s = source.next_record(record); !ok(s)) return s;
    pos = 0;
  }
}

// The record is built in the sink's scratch buffer and handed over whole.  A
// field whose kind does not fit its item ends the write with ConversionError;
// the record built up to that field is still written.
IoStatus formatted_write(RecordSink& sink, const Layout& layout, std::span<const OutItem> items,
                         std::span<const RepeatCount> counts) {
  std::string& record = sink.scratch();
  record.clear();

  ItemCursor<OutItem> item(items);
  bool count_below_one = false;
  const auto end_with = [&](IoStatus status) {
    const IoStatus s = sink.write_record(record);
    return ok(s) ? status : s;
  };
  const auto done = [&] { return end_with(count_below_one ? IoStatus::RepeatCountError : IoStatus::Ok); };
  for (;;) {
    bool took_an_item = false;
    for (const LayoutElement& e : layout.elements()) {
      std::int64_t n = copies_of(e, counts, count_below_one);
      if (!e.is_data()) {
        for (; n > 0; --n) record += e.literal;
        continue;
      }
      while (n > 0) {
        if (item.done()) return done();
        if (e.kind == FieldKind::Real && item.kind() == ItemKind::Real && item.real_run() != nullptr) {
          // A run of reals under one F element: the fields side by side.
          const std::size_t k = std::min(static_cast<std::size_t>(n), item.remaining_in_run());
          write_real_fields(record, item.real_run(), k, e.width, e.digits);
          item.advance(k);
          n -= static_cast<std::int64_t>(k);
          took_an_item = true;
          continue;
        }
        if (!write_field(e, record, item)) return end_with(IoStatus::ConversionError);
        item.next();
        --n;
        took_an_item = true;
      }
    }
    if (item.done() || !took_an_item) return done();
    if (const IoStatus s = sink.write_record(record); !ok(s)) return s;
    record.clear();
  }
}

}  // namespace kestrune

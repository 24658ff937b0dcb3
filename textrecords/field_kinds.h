// SPDX-License-Identifier: Apache-2.0
// The kinds of data field a layout may hold, one row each: the letter that
// names the field, the kind of item it takes, how its width and digits are
// written, and its read and write editors.  The layout parser and the
// formatted reader and writer take all that differs between kinds from this
// table, so a new kind is an enumerator, a row and the two editors of its row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "textrecords/edit_input.h"
#include "textrecords/edit_output.h"
#include "textrecords/io_status.h"
#include "textrecords/items.h"

namespace kestrune {

// The kinds of element of a layout: the data fields, in the order of their
// rows in field_kinds, then literal text, which has no row.
enum class FieldKind : std::uint8_t { Text, Integer, Real, Literal };

// How the width and the digits follow the letter.
enum class FieldShape : std::uint8_t {
  OptionalWidth,        // Lw or L alone; width 0 then stands for the item's own length
  WidthOptionalDigits,  // Lw or Lw.m with m at most w; digits -1 when absent
  WidthAndDecimals,     // Lw.d
};

// The width and digits of one field, as its editors take them.
struct FieldSize {
  std::uint32_t width;
  std::int32_t digits;
};

// A read editor converts the field at the start of `rest` (the record from
// the field's first character on) into the cursor's current item, which is of
// the row's item kind, and tells how many characters the field used.
using ReadEditor = IoStatus (*)(std::string_view rest, FieldSize size, const ItemCursor<InItem>& item,
                                std::size_t& consumed) noexcept;
// A write editor appends the field of the cursor's current item to the record.
using WriteEditor = void (*)(std::string& record, FieldSize size, const ItemCursor<OutItem>& item);

struct FieldKindRow {
  char letter;  // upper case; the notation takes either case
  ItemKind item;
  FieldShape shape;
  ReadEditor read;
  WriteEditor write;
};

namespace field_editors {

inline IoStatus read_a(std::string_view rest, FieldSize size, const ItemCursor<InItem>& item,
                       std::size_t& consumed) noexcept {
  read_text_field(rest, size.width != 0 ? size.width : item.length(), item.text(), item.length(), consumed);
  return IoStatus::Ok;
}
inline void write_a(std::string& record, FieldSize size, const ItemCursor<OutItem>& item) {
  const std::string_view text = item.text_value();
  write_text_field(record, text, size.width != 0 ? size.width : text.size());
}

inline IoStatus read_i(std::string_view rest, FieldSize size, const ItemCursor<InItem>& item,
                       std::size_t& consumed) noexcept {
  return read_integer_field(rest, size.width, *item.integer(), consumed);
}
inline void write_i(std::string& record, FieldSize size, const ItemCursor<OutItem>& item) {
  write_integer_field(record, item.integer_value(), size.width, size.digits);
}

inline IoStatus read_f(std::string_view rest, FieldSize size, const ItemCursor<InItem>& item,
                       std::size_t& consumed) noexcept {
  return read_real_field(rest, size.width, size.digits, *item.real(), consumed);
}
inline void write_f(std::string& record, FieldSize size, const ItemCursor<OutItem>& item) {
  write_real_field(record, item.real_value(), size.width, size.digits);
}

}  // namespace field_editors

inline constexpr FieldKindRow field_kinds[] = {
    {'A', ItemKind::Text, FieldShape::OptionalWidth, field_editors::read_a, field_editors::write_a},
    {'I', ItemKind::Integer, FieldShape::WidthOptionalDigits, field_editors::read_i, field_editors::write_i},
    {'F', ItemKind::Real, FieldShape::WidthAndDecimals, field_editors::read_f, field_editors::write_f},
};
static_assert(std::size(field_kinds) == static_cast<std::size_t>(FieldKind::Literal),
              "one row per data field kind, in the order of FieldKind");

// The row of a data field kind.
constexpr const FieldKindRow& row_of(FieldKind kind) noexcept { return field_kinds[static_cast<std::size_t>(kind)]; }

// Calls f(std::integral_constant<FieldKind, K>{}) for the data field kind K
// equal to `kind` (never Literal).  The callee names its row as a constant,
// so its editors are called directly, like the cases of a switch, rather than
// through a pointer for every value.
template <std::size_t I = 0, class F>
constexpr decltype(auto) with_field_kind(FieldKind kind, F&& f) {
  if constexpr (I + 1 < std::size(field_kinds)) {
    if (static_cast<std::size_t>(kind) != I) return with_field_kind<I + 1>(kind, std::forward<F>(f));
  }
  return std::forward<F>(f)(std::integral_constant<FieldKind, static_cast<FieldKind>(I)>{});
}

}  // namespace kestrune

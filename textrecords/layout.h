// SPDX-License-Identifier: Apache-2.0
// Field layouts such as (A16,<NL>F12.3) or (I4.4,"-",I2.2,":00:00"), parsed
// once into a small value that the formatted reader and writer walk.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textrecords/field_kinds.h"

namespace kestrune {

struct LayoutElement {
  FieldKind kind = FieldKind::Literal;  // the data field's row in field_kinds, or literal text
  std::uint32_t width = 0;              // w of Aw, Iw, Fw.d (for A, 0 means the item's own length)
  std::int32_t digits = -1;             // m of Iw.m, d of Fw.d; -1 when absent
  std::string literal;                  // the text of a literal element
  // Repetition: `repeat` copies, or, when `count_name` is not empty, as many
  // copies as the named run-time count plus `count_offset` when the walk
  // reaches the element.
  std::int32_t repeat = 1;
  std::string count_name;
  std::int32_t count_offset = 0;

  bool is_data() const noexcept { return kind != FieldKind::Literal; }
};

// A run-time repeat count bound by name when a layout is used: {"NL", nl}.
struct RepeatCount {
  std::string_view name;
  std::int32_t value;
};

class Layout {
 public:
  // Throws std::invalid_argument for notation it does not understand; the
  // system's layouts are constants, so that is a programming error.
  static Layout parse(std::string_view notation);

  std::span<const LayoutElement> elements() const noexcept { return elements_; }
  std::string_view notation() const noexcept { return notation_; }

 private:
  std::string notation_;
  std::vector<LayoutElement> elements_;
};

}  // namespace kestrune

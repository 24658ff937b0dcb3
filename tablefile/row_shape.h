// SPDX-License-Identifier: Apache-2.0
// Whether a data row of the hourly table file still lines up with its
// header: 16 characters of label, then 12 for each column the header names,
// and no tab or other control character among them.  A row that no longer
// does (a value or a blank deleted by hand, a tab typed in place of a value)
// would put values under the wrong locations, so both programs refuse it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "tablefile/table_format.h"
#include "textrecords/fixed_text.h"

namespace kestrune {

// The columns a header record names: its 12-character fields after the
// label, blank fields at the end being no columns.
std::size_t header_columns(std::string_view header) noexcept;

// The characters a row needs for `columns` columns: 16 + 12 per column.
std::size_t row_length_needed(std::size_t columns) noexcept;

struct RowShape {
  enum class Fault : std::uint8_t { None, Short, ControlCharacter };
  Fault fault = Fault::None;
  std::size_t length = 0;       // the row's characters (line end not counted)
  std::size_t needed = 0;       // row_length_needed of the header's columns
  std::size_t position = 0;     // 1-based: the control character, or the first character of the column
                                // from which the row no longer lines up
  unsigned char character = 0;  // the control character
  bool blank = false;           // a short row of nothing but blanks (a blank line)
};

// Whether any of the eight characters in `w` is below 0x20 or is 0x7f
// (exact for the word as a whole; which one is found character by
// character).
constexpr bool word_has_control_character(std::uint64_t w) noexcept {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  const std::uint64_t below_blank = (w - ones * 0x20U) & ~w & highs;
  const std::uint64_t del = w ^ (ones * 0x7fU);
  const std::uint64_t is_del = (del - ones) & ~del & highs;
  return (below_blank | is_del) != 0;
}

// Whether the 16 characters of a row's label, at `label`, hold a control
// character: two words, for rows whose values the quick road took.
inline bool label_has_control_character(const char* label) noexcept {
  static_assert(table_label_width == 16);
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  std::memcpy(&first, label, sizeof first);
  std::memcpy(&second, label + sizeof first, sizeof second);
  return word_has_control_character(first) || word_has_control_character(second);
}

// The position (0-based) of the first tab or other control character among
// the first `length` characters of `text`; npos when there is none.
std::size_t first_control_character(std::string_view text, std::size_t length) noexcept;

// The shape of one data row against the `needed` characters its header asks
// for.  A control character before the end of the last column is named
// first; a row shorter than needed is named by the first column whose value
// is out of its place (a field that does not end in a digit), or else the
// first column the row does not hold whole.
RowShape row_shape(std::string_view record, std::size_t needed) noexcept;

// The one-line message that stops a run (and the summary) at a row of that
// shape, under the program's name (`program`): names the table, the file
// line, the column where the row goes wrong (by the configured location
// names, `names`) and what to do.
std::string row_shape_message(std::string_view program, const RowShape& shape, std::string_view table, std::size_t line,
                              std::span<const FixedText<4>> names);

}  // namespace kestrune

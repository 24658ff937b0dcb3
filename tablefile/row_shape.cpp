// SPDX-License-Identifier: Apache-2.0
#include "tablefile/row_shape.h"

#include <algorithm>
#include <cstring>

#include "tablefile/table_format.h"

namespace kestrune {
namespace {

// Decides whether a data row still lines up with its header, and words the message that refuses
// it. The header's column count becomes a length in characters, and row_shape holds a record
// against that length, searching for control characters before it looks at the size. What it finds
// travels in a RowShape to row_shape_message, where append_column works back from a character
// position to a column's name. Positions are 0-based while searching and 1-based in RowShape and
// in the message.
constexpr bool is_control(char c) noexcept {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f;
}

// A value that stands in its place ends in a digit or the decimal point.
bool ends_in_place(std::string_view field) noexcept {
  // back() needs a field that is not empty; row_shape passes whole 12-character fields only.
  const char last = field.back();
  return (last >= '0' && last <= '9') || last == '.';
}

// "the row label (characters 1-16)" or "the value of FORD (characters 29-40)".
void append_column(std::string& text, std::size_t position, std::span<const FixedText<4>> names) {
  if (position <= table_label_width) {
    text += "the row label (characters 1-16)";
    return;
  }
  // The position is 1-based, hence the extra 1 taken off: position 29 gives (29 - 16 - 1) / 12 =
  // 1, the second column, whose first character is 16 + 12 + 1 = 29.
  const std::size_t column = (position - table_label_width - 1) / table_value_width;
  const std::size_t first = table_label_width + column * table_value_width + 1;
  // A column beyond the configured names, or one with a blank name, is told by its number counted
  // from 1.
  if (column < names.size() && !trim_blanks(names[column].view()).empty()) {
    text += "the value of ";
    text += trim_blanks(names[column].view());
  } else {
    text += "the value of column ";
    text += std::to_string(column + 1);
  }
  text += " (characters ";
  text += std::to_string(first);
  text += '-';
  text += std::to_string(first + table_value_width - 1);
  text += ')';
}

constexpr std::string_view what_to_do = "restore the value, or -999.000 for a missing one";

}  // namespace

std::size_t header_columns(std::string_view header) noexcept {
  if (header.size() <= table_label_width) return 0;
  const std::string_view fields = header.substr(table_label_width);
  // Rounded up, so that a last name without its trailing blanks still counts: 30 characters after
  // the label give (30 + 11) / 12 = 3.
  std::size_t columns = (fields.size() + table_value_width - 1) / table_value_width;
  // Only blank fields at the end are dropped; a blank one between names keeps its place, as the
  // columns after it would otherwise shift.
  while (columns > 0 && trim_blanks(fields.substr((columns - 1) * table_value_width, table_value_width)).empty()) {
    --columns;
  }
  return columns;
}

std::size_t row_length_needed(std::size_t columns) noexcept { return table_label_width + table_value_width * columns; }

std::size_t first_control_character(std::string_view text, std::size_t length) noexcept {
  const std::size_t end = std::min(length, text.size());
  std::size_t i = 0;
  for (; i + 8 <= end; i += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, text.data() + i, sizeof w);
    if (word_has_control_character(w)) break;  // the character is found below, one at a time
  }
  // Starts at the word that stopped the loop above, or at the last few characters that fill no
  // word.
  for (; i < end; ++i) {
    if (is_control(text[i])) return i;
  }
  return std::string_view::npos;
}

RowShape row_shape(std::string_view record, std::size_t needed) noexcept {
  RowShape shape;
  shape.length = record.size();
  shape.needed = needed;
  // Searched first, so a row both short and holding a tab is reported for the tab. Characters past
  // `needed` are not looked at.
  if (const std::size_t at = first_control_character(record, needed); at != std::string_view::npos) {
    shape.fault = RowShape::Fault::ControlCharacter;
    shape.position = at + 1;
    shape.character = static_cast<unsigned char>(record[at]);
    return shape;
  }
  if (record.size() >= needed) return shape;
  shape.fault = RowShape::Fault::Short;
  shape.blank = trim_blanks(record).empty();
  if (record.size() < table_label_width) {
    shape.position = 1;
    return shape;
  }
  std::size_t start = table_label_width;
  // Only fields the record holds whole are tested. With 36 characters and a good first value,
  // start moves from 16 to 28, the next field would end at 40, and the position becomes 29.
  for (; start + table_value_width <= record.size(); start += table_value_width) {
    if (!ends_in_place(record.substr(start, table_value_width))) break;
  }
  shape.position = start + 1;
  return shape;
}

std::string row_shape_message(std::string_view program, const RowShape& shape, std::string_view table, std::size_t line,
                              std::span<const FixedText<4>> names) {
  std::string message(program);
  message += ": ";
  message += table;
  message += " line ";
  message += std::to_string(line);
  if (shape.fault == RowShape::Fault::ControlCharacter) {
    if (shape.character == '\t') {
      message += " holds a tab";
    } else {
      message += " holds a control character (code ";
      message += std::to_string(shape.character);
      message += ')';
    }
    message += " at character ";
    message += std::to_string(shape.position);
    message += ", in ";
    append_column(message, shape.position, names);
    message +=
        ": a row holds blanks and characters you can see only, each value in its 12 characters, blanks "
        "before the number; ";
    message += what_to_do;
    return message;
  }
  if (shape.blank) {
    message +=
        " is blank: each line after the header holds one hour of the year; remove a blank line that was "
        "added, or put back the row it stands for";
    return message;
  }
  message += " is ";
  message += std::to_string(shape.length);
  message += " characters long where the header's ";
  // Undoes row_length_needed: 40 characters needed give (40 - 16) / 12 = 2 columns.
  message += std::to_string((shape.needed - table_label_width) / table_value_width);
  message += " columns need ";
  message += std::to_string(shape.needed);
  message += " (16 for the label, 12 for each value): from ";
  append_column(message, shape.position, names);
  message += " on, the values no longer stand under their names; ";
  message += what_to_do;
  return message;
}

}  // namespace kestrune

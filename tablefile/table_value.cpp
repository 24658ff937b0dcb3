// SPDX-License-Identifier: Apache-2.0
#include "tablefile/table_value.h"

#include <charconv>
#include <cstddef>
#include <string_view>

#include "tablefile/table_format.h"
#include "textrecords/edit_output.h"

namespace kestrune {

void append_table_value(std::string& text, float value) {
  char field[table_value_width];
  if (write_real_field_quick(field, value, sizeof field, table_value_decimals)) {
    const std::string_view written(field, sizeof field);
    text.append(written.substr(written.find_first_not_of(' ')));
    return;
  }
  // The general rule, written in place; the field is never all blanks.
  const std::size_t start = text.size();
  write_real_field(text, value, table_value_width, table_value_decimals);
  const std::string_view written = std::string_view(text).substr(start);
  if (written.find('*') == std::string_view::npos) {
    text.erase(start, written.find_first_not_of(' '));
    return;
  }
  // Only floats of 2^23 and more in size get here: whole numbers, which the
  // plain decimal form writes exactly.
  text.resize(start);
  char digits[64];
  const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value), std::chars_format::fixed,
                               table_value_decimals);
  text.append(digits, r.ptr);
}

}  // namespace kestrune

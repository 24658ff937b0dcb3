// SPDX-License-Identifier: Apache-2.0
#include "tablefile/table_row.h"

#include <cstddef>
#include <cstdint>

#include "tablefile/table_format.h"
#include "textrecords/edit_input.h"
#include "textrecords/formatted_io.h"

namespace kestrune {
namespace {

// Value fields written without a decimal point are whole numbers, as a
// person editing the table means them (125 is 125.0, -999 is -999.0), not
// numbers with three implied decimals.  Every row this program writes has
// the point, so only hand-edited fields are read again.
void read_whole_numbers(std::string_view record, std::span<float> values) noexcept {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t start = table_label_width + table_value_width * i;
    if (start >= record.size()) break;
    const std::string_view field = record.substr(start, table_value_width);
    if (field.find('.') != std::string_view::npos || trim_blanks(field).empty()) continue;
    float whole = 0.0F;
    if (ok(read_real_field_general(field, 0, whole))) values[i] = whole;
  }
}

}  // namespace

RowShape read_table_row(std::string_view record, std::size_t needed, TableLabel& label, std::span<float> values,
                        std::vector<std::size_t>& unreadable_columns) {
  unreadable_columns.clear();
  // A plain row of full length takes the quick road.  Its values are plain
  // numbers, so only its label can hold a control character.
  if (read_plain_row(record, table_label_width, label.data(), label.size(), table_value_width, table_value_decimals,
                     values)) {
    if (record.size() >= needed && !label_has_control_character(record.data())) {
      return {};
    }
    return row_shape(record, needed);
  }
  // Any other row is checked whole, then read through the row layout, a
  // value it cannot take being kept as missing.
  if (const RowShape shape = row_shape(record, needed); shape.fault != RowShape::Fault::None) return shape;
  const RepeatCount counts[] = {{"NL", static_cast<std::int32_t>(values.size())}};
  const InItem items[] = {in(label), in(values)};
  LenientReals lenient{missing_value};
  lenient.blank_is_unreadable = true;
  lenient.unreadable_items = &unreadable_columns;
  TextValueSource row(record);
  (void)formatted_read(row, layouts::table_row(), items, counts, &lenient);
  read_whole_numbers(record, values);
  return {};
}

}  // namespace kestrune

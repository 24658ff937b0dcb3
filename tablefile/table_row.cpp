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

bool read_table_row(std::string_view record, FixedText<19>& label, std::span<float> values) {
  // A plain row of full length takes the quick road; any other goes through
  // the row layout, and one the layout cannot take whole is read again
  // leniently.
  if (read_plain_row(record, table_label_width, label.data(), label.size(), table_value_width, table_value_decimals,
                     values)) {
    return false;
  }
  const RepeatCount counts[] = {{"NL", static_cast<std::int32_t>(values.size())}};
  const InItem items[] = {in(label), in(values)};
  TextValueSource row(record);
  const IoStatus s = formatted_read(row, layouts::table_row(), items, counts);
  const std::size_t full_length = table_label_width + table_value_width * values.size();
  if (record.size() >= full_length && (s == IoStatus::Ok || s == IoStatus::RepeatCountError)) {
    read_whole_numbers(record, values);
    return false;
  }
  LenientReals lenient{missing_value};
  TextValueSource again(record);
  (void)formatted_read(again, layouts::table_row(), items, counts, &lenient);
  read_whole_numbers(record, values);
  return lenient.unreadable > 0;
}

}  // namespace kestrune

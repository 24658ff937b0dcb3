#include "Utilities/table_row.h"

#include <cstddef>
#include <cstdint>

#include "Utilities/layouts.h"
#include "Utilities/run_state.h"
#include "textrecords/edit_input.h"
#include "textrecords/formatted_io.h"

namespace kestrune {
namespace {

constexpr std::size_t label_width = 16;
constexpr std::size_t value_width = 12;
constexpr int value_decimals = 3;

bool read_row_by_fields(std::string_view record, FixedText<19>& label, std::span<float> values) {
  std::size_t pos = 0;
  std::size_t used = 0;
  read_text_field(record, label_width, label.data(), label.size(), used);
  pos += used;
  bool unreadable = false;
  for (float& value : values) {
    if (pos >= record.size()) {
      value = missing_value;
      continue;
    }
    if (!ok(read_real_field(record.substr(pos), value_width, value_decimals, value, used))) {
      value = missing_value;
      unreadable = true;
    }
    pos += used;
  }
  return unreadable;
}

}  // namespace

bool read_table_row(std::string_view record, FixedText<19>& label, std::span<float> values) {
  const auto nl = static_cast<std::int32_t>(values.size());
  const RepeatCount counts[] = {{"NL", nl}};
  const std::size_t full_length = label_width + value_width * values.size();
  TextValueSource row(record);
  const InItem items[] = {in(label), in(values)};
  const IoStatus s = formatted_read(row, layouts::table_row(), items, counts);
  if (record.size() < full_length || (s != IoStatus::Ok && s != IoStatus::RepeatCountError)) {
    return read_row_by_fields(record, label, values);
  }
  return false;
}

}  // namespace kestrune

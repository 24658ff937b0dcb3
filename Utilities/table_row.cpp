#include "Utilities/table_row.h"

#include <cstddef>
#include <cstdint>

#include "Utilities/layouts.h"
#include "Utilities/run_state.h"
#include "textrecords/formatted_io.h"

namespace kestrune {
namespace {

constexpr std::size_t label_width = 16;
constexpr std::size_t value_width = 12;
constexpr int value_decimals = 3;

}  // namespace

bool read_table_row(std::string_view record, FixedText<19>& label, std::span<float> values) {
  // A plain row of full length takes the quick road; any other goes through
  // the row layout, and one the layout cannot take whole is read again
  // leniently.
  if (read_plain_row(record, label_width, label.data(), label.size(), value_width, value_decimals, values)) {
    return false;
  }
  const RepeatCount counts[] = {{"NL", static_cast<std::int32_t>(values.size())}};
  const InItem items[] = {in(label), in(values)};
  TextValueSource row(record);
  const IoStatus s = formatted_read(row, layouts::table_row(), items, counts);
  const std::size_t full_length = label_width + value_width * values.size();
  if (record.size() >= full_length && (s == IoStatus::Ok || s == IoStatus::RepeatCountError)) return false;
  LenientReals lenient{missing_value};
  TextValueSource again(record);
  (void)formatted_read(again, layouts::table_row(), items, counts, &lenient);
  return lenient.unreadable > 0;
}

}  // namespace kestrune

/*
 * Builds the CSV text in one string buffer and passes it to the stream in large blocks, so the
 * stream's state is examined just once, after the last block.
 */
#include "Utilities/table_csv.h"

#include <string>

#include "Utilities/csv_field.h"
#include "Utilities/run_state.h"
#include "Utilities/table_hours.h"
#include "textrecords/edit_output.h"

namespace kestrune {
namespace {

constexpr std::size_t chunk = 1 << 16;

void flush(std::ostream& out, std::string& buffer) {
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  buffer.clear();
}

}  // namespace

bool write_table_csv(std::ostream& out, const StoredTable& table, std::span<const std::string_view> names,
                     std::int32_t year) {
  std::string buffer;
  buffer.reserve(2 * chunk);
  buffer += "time";
  for (const auto name : names) {
    buffer += ',';
    append_csv_field(buffer, name);
  }
  buffer += '\n';
  std::string field;
  field.reserve(32);
  for (std::int32_t k = 1; k <= table.rows; ++k) {
    append_iso_hour(buffer, hour_of_row(year, k));
    for (const float v : table.row(k)) {
      buffer += ',';
      // The comma is already in the buffer, so skipping here leaves an empty field and keeps the
      // columns aligned.
      if (v == missing_value) continue;
      field.clear();
      write_real_field(field, v, 12, 3);
      buffer.append(field, field.find_first_not_of(' '));
    }
    buffer += '\n';
    // Checked after whole rows, so the buffer can pass chunk by one row.
    if (buffer.size() >= chunk) flush(out, buffer);
  }
  flush(out, buffer);
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace kestrune

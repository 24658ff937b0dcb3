// SPDX-License-Identifier: Apache-2.0
#include "Summary/table_csv.h"

#include <cmath>
#include <string>

#include "tablefile/table_format.h"
#include "tablefile/table_hours.h"
#include "tablefile/table_value.h"
#include "textrecords/csv_field.h"

namespace kestrune {
namespace {

constexpr std::size_t chunk = 1 << 16;

void flush(std::ostream& out, std::string& buffer) {
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  buffer.clear();
}

// A value as a number pandas and R read: as the table file writes it
// (append_table_value), but NaN and the infinities as those readers spell
// them.
void append_value(std::string& text, float v) {
  if (std::isnan(v)) {
    text += "nan";
    return;
  }
  if (std::isinf(v)) {
    text += v < 0 ? "-inf" : "inf";
    return;
  }
  append_table_value(text, v);
}

}  // namespace

bool write_table_csv(std::ostream& out, const StoredTable& table, std::span<const std::string_view> names,
                     std::int32_t year, std::int32_t first_row, std::string_view units) {
  std::string buffer;
  buffer.reserve(2 * chunk);
  // The stamp of a row is the end of its hour.
  buffer += "time_ending";
  for (const auto name : names) {
    buffer += ',';
    if (units.empty()) {
      append_csv_field(buffer, name);
    } else {
      append_csv_field(buffer, std::string(name) + " [" + std::string(units) + "]");
    }
  }
  buffer += '\n';
  for (std::int32_t k = 1; k <= table.rows; ++k) {
    append_iso_hour(buffer, hour_of_row(year, k + first_row - 1));
    for (const float v : table.row(k)) {
      buffer += ',';
      if (v == missing_value) continue;
      append_value(buffer, v);
    }
    buffer += '\n';
    if (buffer.size() >= chunk) flush(out, buffer);
  }
  flush(out, buffer);
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace kestrune

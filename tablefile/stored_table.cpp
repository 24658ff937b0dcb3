// SPDX-License-Identifier: Apache-2.0
#include "tablefile/stored_table.h"

#include <algorithm>
#include <cstddef>

#include "tablefile/table_format.h"
#include "tablefile/table_row.h"
#include "textrecords/text_file.h"

namespace kestrune {

// Loads a table file into a StoredTable, and copies a range of rows out of one already loaded. The
// reading takes the expected row length from the header, then passes each record to read_table_row
// together with a new label and a new slice of flow. Labels, flow and the row count are kept in
// step, which is what lets rows_of and the table's accessors find row k by arithmetic alone.
IoStatus read_stored_table(const std::filesystem::path& path, std::string_view display_name, std::int32_t locations,
                           StoredTable& table) {
  table = StoredTable{};
  table.locations = std::max(locations, 0);
  TextFile file;
  if (const IoStatus s = file.open(path, OpenMode::ReadExisting, display_name); !ok(s)) return s;
  // A line longer than the table's can be is passed over, not held.
  file.limit_record_length(longest_table_line(table.locations));

  // The header: the first record that is not blank (a free-format read of
  // it would pass over blank records the same way).
  std::string_view header;
  do {
    if (const IoStatus s = file.next_record(header); !ok(s)) return s;
  } while (trim_blanks(header).empty());
  // The length comes from the columns the header names, not from `locations`, so the two counts
  // may differ.
  const std::size_t needed = row_length_needed(header_columns(header));

  const auto nl = static_cast<std::size_t>(table.locations);
  table.labels.reserve(static_cast<std::size_t>(max_rows));
  table.flow.reserve(static_cast<std::size_t>(max_rows) * nl);
  std::vector<std::size_t> unreadable;
  while (table.rows < max_rows) {
    std::string_view record;
    const IoStatus read = file.next_record(record);
    if (read == IoStatus::EndOfFile) break;
    if (!ok(read)) return read;
    table.labels.emplace_back();
    // The row's values start out as missing. The span is taken after the resize, since growing a
    // vector may move its storage.
    table.flow.resize(table.flow.size() + nl, missing_value);
    const std::span<float> values(table.flow.data() + table.flow.size() - nl, nl);
    const RowShape shape = read_table_row(record, needed, table.labels.back(), values, unreadable);
    if (shape.fault != RowShape::Fault::None) {
      // Takes back the label and values added for this row, so that both again match `rows`.
      table.labels.pop_back();
      table.flow.resize(table.flow.size() - nl);
      table.misshapen = shape;
      table.misshapen_line = file.records_read();
      break;
    }
    ++table.rows;
    if (!unreadable.empty()) {
      table.unreadable_lines.push_back(file.records_read());
      table.unreadable_columns.push_back(unreadable);
    }
  }
  return file.close();
}

StoredTable rows_of(const StoredTable& table, std::int32_t first, std::int32_t last) {
  const auto nl = static_cast<std::size_t>(table.locations);
  // Rows count from 1 and `end` is exclusive: rows 3 to 5 give begin 2 and end 5, and with two
  // locations the values 4 up to, not including, 10.
  const auto begin = static_cast<std::ptrdiff_t>(first - 1);
  const auto end = static_cast<std::ptrdiff_t>(last);
  StoredTable rows;
  rows.locations = table.locations;
  rows.rows = last - first + 1;
  rows.labels.assign(table.labels.begin() + begin, table.labels.begin() + end);
  rows.flow.assign(table.flow.begin() + begin * static_cast<std::ptrdiff_t>(nl),
                   table.flow.begin() + end * static_cast<std::ptrdiff_t>(nl));
  return rows;
}

}  // namespace kestrune

#include "tablefile/stored_table.h"

#include <algorithm>

#include "tablefile/table_format.h"
#include "tablefile/table_row.h"
#include "textrecords/list_input.h"
#include "textrecords/text_file.h"

namespace kestrune {

IoStatus read_stored_table(const std::filesystem::path& path, std::string_view display_name, std::int32_t locations,
                           StoredTable& table) {
  table = StoredTable{};
  table.locations = std::max(locations, 0);
  TextFile file;
  if (const IoStatus s = file.open(path, OpenMode::ReadExisting, display_name); !ok(s)) return s;
  // A line longer than the table's can be is passed over, not held.
  file.limit_record_length(longest_table_line(table.locations));

  FixedText<19> header;
  const InItem header_item[] = {in(header)};
  if (const IoStatus s = list_read(file, header_item); !ok(s) && !is_recoverable(s)) return s;

  const auto nl = static_cast<std::size_t>(table.locations);
  table.labels.reserve(static_cast<std::size_t>(max_rows));
  table.flow.reserve(static_cast<std::size_t>(max_rows) * nl);
  while (table.rows < max_rows) {
    std::string_view record;
    const IoStatus read = file.next_record(record);
    if (read == IoStatus::EndOfFile) break;
    if (!ok(read)) return read;
    table.labels.emplace_back();
    table.flow.resize(table.flow.size() + nl, missing_value);
    ++table.rows;
    const std::span<float> values(table.flow.data() + table.flow.size() - nl, nl);
    if (read_table_row(record, table.labels.back(), values)) table.unreadable_lines.push_back(file.records_read());
  }
  return file.close();
}

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// The hourly table file as it is stored, read without changing it: for
// looking at a table (the summary, its exports) rather than for a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "tablefile/row_shape.h"
#include "textrecords/fixed_text.h"
#include "textrecords/io_status.h"

namespace kestrune {

struct StoredTable {
  std::int32_t locations = 0;                 // NL: values per row
  std::int32_t rows = 0;                      // data rows read
  std::vector<TableLabel> labels;             // labels[k - 1] is the label of row k
  std::vector<float> flow;                    // row k at (k - 1) * locations
  std::vector<std::size_t> unreadable_lines;  // file lines with a value kept as missing
  // per line of unreadable_lines, the columns (0 for the first) kept as missing
  std::vector<std::vector<std::size_t>> unreadable_columns;
  // The first row that no longer lines up with the header (RowShape), where
  // the reading stopped; `rows` counts the rows before it.
  RowShape misshapen;
  std::size_t misshapen_line = 0;

  std::span<const float> row(std::int32_t k) const noexcept {
    return {flow.data() + static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(locations),
            static_cast<std::size_t>(locations)};
  }
  float value(std::int32_t k, std::int32_t i) const noexcept {
    return flow[static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(locations) + static_cast<std::size_t>(i)];
  }
};

// Reads the table file the way a run loads it: the header record (blank
// lines before it passed over), then up to max_rows (8784) data rows through
// the run's row reading, so every row holds what a run would hold.  A row
// that no longer lines up with the header's columns ends the reading there,
// noted in `misshapen`.  The file is only ever
// opened for reading; nothing is created, written or shortened.  Returns Ok,
// FileNotFound or OpenFailure for a file that cannot be opened, EndOfFile
// when not even the header is there, or the status of a failed read.
// `display_name` names the file in reports.
IoStatus read_stored_table(const std::filesystem::path& path, std::string_view display_name, std::int32_t locations,
                           StoredTable& table);

// Rows `first` to `last` of `table` (1 <= first <= last <= table.rows) as a
// table of their own: its row 1 is row `first`.  Only the rows, labels and
// values are taken, not the notes of the reading.
StoredTable rows_of(const StoredTable& table, std::int32_t first, std::int32_t last);

}  // namespace kestrune

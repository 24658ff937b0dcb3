// SPDX-License-Identifier: Apache-2.0
// Stored tables built in memory for the tests of what is made from them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tablefile/stored_table.h"

namespace kestrune::test {

// A table with one row per element of `rows` (each of the same length) and
// the given labels (placeholder labels when there are fewer).
inline StoredTable table_of(const std::vector<std::vector<float>>& rows,
                            const std::vector<std::string_view>& labels = {}) {
  StoredTable t;
  t.locations = rows.empty() ? 1 : static_cast<std::int32_t>(rows.front().size());
  t.rows = static_cast<std::int32_t>(rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    t.labels.emplace_back(k < labels.size() ? labels[k] : std::string_view("yyyy-mm-dd hh:00"));
    t.flow.insert(t.flow.end(), rows[k].begin(), rows[k].end());
  }
  return t;
}

inline StoredTable one_column_table(const std::vector<float>& column) {
  std::vector<std::vector<float>> rows;
  for (const float v : column) rows.push_back({v});
  return table_of(rows);
}

}  // namespace kestrune::test

// SPDX-License-Identifier: Apache-2.0
#include "Summary/table_summary.h"

#include <cmath>
#include <limits>

#include "tablefile/table_format.h"

namespace kestrune {

// Reduces a stored table to figures per location in one pass over its rows, and lists runs of
// missing rows in a separate walk, column by column. Rows count from 1, so 0 can mark "no run" or
// "no row", while locations count from 0. Both functions call a value missing by exact comparison
// with missing_value, so a NaN counts as present.
std::vector<LocationSummary> summarise_table(const StoredTable& table) {
  const auto nl = static_cast<std::size_t>(table.locations);
  std::vector<LocationSummary> result(nl);
  std::vector<double> sums(nl, 0.0);
  std::vector<std::int32_t> gap_start(nl, 0);  // first row of the current run of missing rows
  std::vector<bool> nan_seen(nl, false);
  for (std::int32_t k = 1; k <= table.rows; ++k) {
    const auto values = table.row(k);
    for (std::size_t i = 0; i < nl; ++i) {
      LocationSummary& s = result[i];
      const float v = values[i];
      if (v == missing_value) {
        ++s.missing;
        if (gap_start[i] == 0) gap_start[i] = k;
        // Strictly longer, so the earliest of equally long runs stays.
        if (k - gap_start[i] + 1 > s.gap_length()) {
          s.gap_first = gap_start[i];
          s.gap_last = k;
        }
        continue;
      }
      gap_start[i] = 0;
      // Comparisons with NaN are false, so the range would otherwise depend on where the NaN
      // stood.
      if (std::isnan(v)) nan_seen[i] = true;
      if (s.with_value == 0) {
        s.first_value = k;
        s.minimum = s.maximum = v;
      } else {
        if (v < s.minimum) s.minimum = v;
        if (v > s.maximum) s.maximum = v;
      }
      ++s.with_value;
      s.last_value = k;
      sums[i] += static_cast<double>(v);
    }
  }
  for (std::size_t i = 0; i < nl; ++i) {
    if (result[i].with_value > 0) result[i].mean = sums[i] / result[i].with_value;
    // A NaN in the table is no flow: the range it lies in is not known either.
    if (nan_seen[i]) result[i].minimum = result[i].maximum = std::numeric_limits<float>::quiet_NaN();
  }
  return result;
}

std::vector<Gap> gaps_of(const StoredTable& table, std::int32_t min_hours) {
  std::vector<Gap> result;
  for (std::int32_t i = 0; i < table.locations; ++i) {
    std::int32_t first = 0;
    // The step past the last row counts as not missing and closes a run that reaches the end: with
    // 48 rows all missing, k = 49 yields rows 1 to 48.
    for (std::int32_t k = 1; k <= table.rows + 1; ++k) {
      const bool missing = k <= table.rows && table.value(k, i) == missing_value;
      if (missing && first == 0) first = k;
      if (missing || first == 0) continue;
      if (k - first >= min_hours) result.push_back({i, first, k - 1});
      first = 0;
    }
  }
  return result;
}

}  // namespace kestrune

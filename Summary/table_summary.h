// SPDX-License-Identifier: Apache-2.0
// What a stored table holds, location by location: how many hours have a
// value, how many are missing (-999.000), the longest run of missing hours,
// the first and last hour with a value, and the range and mean of the values.
#pragma once

#include <cstdint>
#include <vector>

#include "tablefile/stored_table.h"

namespace kestrune {

struct LocationSummary {
  std::int32_t with_value = 0;
  std::int32_t missing = 0;
  // The longest run of missing rows (the earliest of equally long runs);
  // rows 0 to 0 when nothing is missing.
  std::int32_t gap_first = 0;
  std::int32_t gap_last = 0;
  // The first and last row with a value; 0 when no row has one.
  std::int32_t first_value = 0;
  std::int32_t last_value = 0;
  // Of the values present (every value but the missing-value marker).  An
  // infinity counts as it is; a NaN makes all three NaN.
  float minimum = 0.0F;
  float maximum = 0.0F;
  double mean = 0.0;

  std::int32_t gap_length() const noexcept { return gap_first == 0 ? 0 : gap_last - gap_first + 1; }
};

// One summary per location, in column order.
std::vector<LocationSummary> summarise_table(const StoredTable& table);

// A run of missing rows of one location (0-based column), rows first to last.
struct Gap {
  std::int32_t location = 0;
  std::int32_t first = 0;
  std::int32_t last = 0;

  std::int32_t hours() const noexcept { return last - first + 1; }
};

// Every run of missing rows of at least `min_hours` rows, location by
// location, each in row order.
std::vector<Gap> gaps_of(const StoredTable& table, std::int32_t min_hours = 1);

}  // namespace kestrune

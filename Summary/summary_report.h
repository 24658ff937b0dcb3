// SPDX-License-Identifier: Apache-2.0
// The per-location summary as text: aligned columns for a person, or CSV
// for scripts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Summary/table_summary.h"
#include "tablefile/stored_table.h"
#include "tablefile/table_hours.h"

namespace kestrune {

// What the report says about the table as a whole.
struct SummaryHeading {
  std::string_view table_name;
  std::int32_t rows = 0;  // of the table
  std::int32_t year = 0;
  bool year_from_labels = false;
  bool year_given = false;  // --year named the year
  // The rows looked at, when --from or --to chose a period: row k of what is
  // summarised is row first_row + k - 1 of the table.
  bool period = false;
  std::int32_t first_row = 1;
  std::int32_t period_rows = 0;
  std::string_view units;  // --units; shown in the CSV header of min, mean and max
  // --min-hours: the gaps listed are those of min_gap_hours or more;
  // shorter_gaps were left out.
  std::int32_t min_gap_hours = 1;
  std::int32_t shorter_gaps = 0;
};

// A heading line, then one line per location under a line of column names.
// Hours are shown in the label form (2024-01-01 01:00); a value that is not
// there shows as "-".
std::string summary_columns(const SummaryHeading& heading, std::span<const std::string_view> names,
                            std::span<const LocationSummary> summaries);

// A header line of field names, then one line per location; hours in ISO
// 8601 (2024-01-01T01:00), values with three decimals, an empty field for a
// value that is not there.  With units, the fields min, mean and max are
// named "min [UNITS]" and so on.
std::string summary_csv(const SummaryHeading& heading, std::span<const std::string_view> names,
                        std::span<const LocationSummary> summaries);

// Every gap (--gaps): the heading lines of summary_columns (and, with
// --min-hours, a line saying how many shorter gaps were left out), then one
// line per gap with its location, its first and last hour and its length.
std::string gap_columns(const SummaryHeading& heading, std::span<const std::string_view> names,
                        std::span<const Gap> gaps);
// The same as CSV: location,gap_from,gap_to,gap_hours with ISO 8601 hours.
std::string gap_csv(const SummaryHeading& heading, std::span<const std::string_view> names, std::span<const Gap> gaps);

// The heading of a report on `table` (the table as read) for `year`
// (year_given: --year named it): with `period` (--from or --to), the rows
// period->first to period->last are those looked at.
SummaryHeading heading_of(std::string_view table_name, const StoredTable& table, std::int32_t year,
                          bool year_from_labels, bool year_given, const RowRange* period, std::string_view units);

// What the summary prints: the statistics, or with `gaps` every gap of
// `min_gap_hours` or more in `looked_at` (those shorter counted in the
// heading), as aligned columns or with `csv` as CSV.
std::string report_text(SummaryHeading heading, std::span<const std::string_view> names, const StoredTable& looked_at,
                        std::span<const LocationSummary> summaries, bool gaps, std::int32_t min_gap_hours, bool csv);

}  // namespace kestrune

// The per-location summary as text: aligned columns for a person, or CSV
// for scripts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Utilities/table_summary.h"

namespace kestrune {

// What the report says about the table as a whole.
struct SummaryHeading {
  std::string_view table_name;
  std::int32_t rows = 0;
  std::int32_t year = 0;
  bool year_from_labels = false;
};

// A heading line, then one line per location under a line of column names.
// Hours are shown in the label form (2024-01-01 01:00); a value that is not
// there shows as "-".
std::string summary_columns(const SummaryHeading& heading, std::span<const std::string_view> names,
                            std::span<const LocationSummary> summaries);

// A header line of field names, then one line per location; hours in ISO
// 8601 (2024-01-01T01:00), values with three decimals, an empty field for a
// value that is not there.
std::string summary_csv(const SummaryHeading& heading, std::span<const std::string_view> names,
                        std::span<const LocationSummary> summaries);

}  // namespace kestrune

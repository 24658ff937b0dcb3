// SPDX-License-Identifier: Apache-2.0
// The hydrograph of a stored table as an SVG picture: one panel per
// location, flow against the hours of the year, missing hours shaded.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

#include "Summary/table_summary.h"
#include "tablefile/stored_table.h"

namespace kestrune {

// What the hydrograph options change.
struct HydrographOptions {
  // Row 1 of `table` is row first_row of the year.  With a period (--from,
  // --to) the time axis spans the rows axis_first_row to axis_last_row of
  // the year (the rows of the table may cover less); else the year.
  bool period = false;
  std::int32_t first_row = 1;
  std::int32_t axis_first_row = 1;
  std::int32_t axis_last_row = 0;
  std::string_view units;          // named on each flow axis
  bool log = false;                // logarithmic flow axes: zero, negative values and missing hours left out
  bool shared_scale = false;       // one flow axis spanning every location's values
  std::int32_t min_gap_hours = 1;  // shorter runs of missing hours are not drawn
};

// Writes the picture.  Every panel is a group of class "panel" named by its
// data-location attribute; each run of hours with a value is one path of
// class "flow" (a lone hour a circle of class "flow"), with one point per
// hour; each run of missing hours (of options.min_gap_hours or more) is one
// rect of class "gap" whose data-rows attribute gives its first and last row
// of the year, or, where the rect would be narrower than two points (an
// hour of a year's view is an eighth of a point), a line of class "gap-tick"
// on the time axis at its place, so that many short gaps do not cover the
// panel.  The panel's
// data-scale ("linear" or "log") and data-flow-axis ("LOW HIGH") attributes
// give its flow axis.  The time axis spans the year, ticked at the start of
// each month, or the period: months for more than two months, else days,
// and 6-hour ticks for four days or less.  A linear flow axis is ticked at
// round numbers spanning the panel's values (and zero), a logarithmic one at
// powers of ten.  Values that are not finite are not drawn.  `summaries` are
// those of summarise_table for the same table.  Returns false when the
// stream fails.
bool write_hydrograph_svg(std::ostream& out, const StoredTable& table, std::span<const std::string_view> names,
                          std::span<const LocationSummary> summaries, std::int32_t year, std::string_view table_name,
                          const HydrographOptions& options = {});

}  // namespace kestrune

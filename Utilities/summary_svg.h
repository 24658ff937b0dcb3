// The hydrograph of a stored table as an SVG picture: one panel per
// location, flow against the hours of the year, missing hours shaded.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

#include "Utilities/stored_table.h"
#include "Utilities/table_summary.h"

namespace kestrune {

// Writes the picture.  Every panel is a group of class "panel" named by its
// data-location attribute; each run of hours with a value is one path of
// class "flow" (a lone hour a circle of class "flow"), with one point per
// hour; each run of missing hours is one rect of class "gap" whose
// data-rows attribute gives its first and last row.  The time axis is
// ticked at the start of each month of `year`; the flow axis is ticked at
// round numbers spanning the panel's values (and zero).  `summaries` are
// those of summarise_table for the same table.  Returns false when the
// stream fails.
bool write_hydrograph_svg(std::ostream& out, const StoredTable& table, std::span<const std::string_view> names,
                          std::span<const LocationSummary> summaries, std::int32_t year, std::string_view table_name);

}  // namespace kestrune

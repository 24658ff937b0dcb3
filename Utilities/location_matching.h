// Matching configured locations to provider columns, and the merge rule.
#pragma once

#include <cstdint>

#include "Utilities/run_state.h"

namespace kestrune {

// Fills JENTRY: for each location, the last provider column of the same name.
void match_locations(RunState& run);

// Puts the provider's values greater than zero on row k of the table, for
// the matched locations.
void merge_row(RunState& run, std::int32_t k) noexcept;

}  // namespace kestrune

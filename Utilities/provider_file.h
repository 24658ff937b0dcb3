// The provider hourly file: its column names and its hourly values.
#pragma once

#include "Utilities/run_state.h"

namespace kestrune {

// Opens the provider file, takes the column names from its header and puts
// every data record's values on the row of its date and hour.
void read_provider_file(RunState& run);

}  // namespace kestrune

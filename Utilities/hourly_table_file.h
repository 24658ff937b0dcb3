// The hourly table file: loaded (or created) at the start of a run and
// rewritten whole at its end.
#pragma once

#include "Utilities/run_state.h"

namespace kestrune {

// Loads the existing table file, or creates it with placeholder rows; sets
// NHOURS and writes the summary lines.
void load_or_create_table_file(RunState& run);

// Writes the header and rows 1 ... NHOURS, merging the provider's values into
// each row just before it is written.  The new table goes to a temporary file
// beside the old one and replaces it only once it is complete and on disk.
void rewrite_table_file(RunState& run);

}  // namespace kestrune

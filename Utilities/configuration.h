// The key from the command line and the configuration file named after it.
#pragma once

#include "Utilities/run_state.h"

namespace kestrune {

// Reads the key and the configuration file, echoes them on the console and
// leaves the file names, NL and GNAME in run.config.
void read_configuration(RunState& run);

// True when the provider file name ends in hourlysrc.txt (letter case counts).
bool names_hourlysrc_file(std::string_view input_file_name) noexcept;

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// The key from the command line and the configuration file named after it.
#pragma once

#include <string_view>

#include "Utilities/run_io.h"
#include "Utilities/run_state.h"

namespace kestrune {

// Reads the key from the command-line argument (blank when there is none)
// and the configuration file named after it, echoes them on the console and
// leaves the file names, NL and GNAME in `c`.
void read_configuration(RunIo& io, std::string_view argument, Configuration& c);

// True when the provider file name ends in hourlysrc.txt (letter case counts).
bool names_hourlysrc_file(std::string_view input_file_name) noexcept;

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// The key from the command line and the configuration file named after it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Utilities/run_io.h"
#include "textrecords/fixed_text.h"

namespace kestrune {

// The configuration file and what it names (read_configuration).
struct Configuration {
  std::int32_t YEAR_KEY = 0;
  FixedText<80> FLN;
  FixedText<12> JUNK;
  FixedText<128> INPUTFILENAME;
  FixedText<128> OUTPUTFILENAME;
  std::int32_t NL = 0;
  std::int32_t NL_given = 0;  // the count as the file gives it, before a negative one is taken as 0
  std::vector<FixedText<4>> GNAME;
};

// Reads the key from the command-line argument (blank when there is none)
// and the configuration file named after it, echoes them on the console and
// leaves the file names, NL and GNAME in `c`.
void read_configuration(RunIo& io, std::string_view argument, Configuration& c);

// True when the provider file name ends in hourlysrc.txt (letter case counts).
bool names_hourlysrc_file(std::string_view input_file_name) noexcept;

}  // namespace kestrune

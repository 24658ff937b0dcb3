// SPDX-License-Identifier: Apache-2.0
// The configuration step on a fuzzed configuration file: the input is
// 2024_Kestrune.cfg in a scratch working directory, read by the program's
// own step with the key 2024.  The step either stops the run (RunStop) or
// leaves a location count and exactly that many location names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Utilities/configuration.h"
#include "Utilities/run_io.h"
#include "Utilities/run_state.h"
#include "fuzz/allocation_budget.h"
#include "fuzz/byte_records.h"
#include "fuzz/scratch_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestrune;
  static const fuzz::ScratchDirectory directory;
  directory.write("2024_Kestrune.cfg", fuzz::as_text(data, size));

  const fuzz::AllocationBudget budget;
  std::ostringstream console;
  std::ostringstream errors;
  RunIo io("kestrune", directory.path(), console, errors);
  Configuration c;
  try {
    read_configuration(io, "2024", c);
  } catch (const RunStop&) {
    return 0;
  }
  if (c.YEAR_KEY != 2024 || c.NL < 0 || c.GNAME.size() != static_cast<std::size_t>(c.NL)) std::abort();
  (void)names_hourlysrc_file(c.INPUTFILENAME);
  return 0;
}

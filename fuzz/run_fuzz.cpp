// SPDX-License-Identifier: Apache-2.0
// A whole run in process on fuzzed files.  The input is split at separator
// lines: the configuration 2024_Kestrune.cfg, then the table file, then the
// provider file.  The table part is written as table.txt and the provider
// part as both provider.txt and hourlysrc.txt (the two kinds of provider
// file), into a scratch working directory with its debug subdirectory; the
// run has the key 2024 and the date 19 January 2024.  A part comes after a
// line "%%"; after a line "%%-" it is left out (the file does not exist), as
// it is when the input ends before it.
//
// A configuration holding a slash is passed over: it could name a file
// outside the scratch directory, and the run would write there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "Utilities/run_sequence.h"
#include "Utilities/run_state.h"
#include "fuzz/allocation_budget.h"
#include "fuzz/byte_records.h"
#include "fuzz/scratch_directory.h"

namespace {

// The input up to the next separator line; `rest` is what follows it, and
// `next_written` tells whether the part after the separator is a file.
std::string_view next_part(std::string_view& rest, bool& next_written) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t lf = rest.find('\n', from);
    const std::string_view line = rest.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from);
    if (line == "%%" || line == "%%-") {
      const std::string_view part = rest.substr(0, from);
      rest = lf == std::string_view::npos ? std::string_view{} : rest.substr(lf + 1);
      next_written = line == "%%";
      return part;
    }
    if (lf == std::string_view::npos) {
      const std::string_view part = rest;
      rest = {};
      next_written = false;
      return part;
    }
    from = lf + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestrune;
  std::string_view rest = fuzz::as_text(data, size);
  bool has_table = false;
  bool has_provider = false;
  const std::string_view configuration = next_part(rest, has_table);
  if (configuration.find('/') != std::string_view::npos) return -1;
  const std::string_view table = rest.empty() ? rest : next_part(rest, has_provider);
  const std::string_view provider = rest;

  static const fuzz::ScratchDirectory directory;
  directory.clear();
  std::filesystem::create_directory(directory.path() / "debug");
  directory.write("2024_Kestrune.cfg", configuration);
  if (has_table) directory.write("table.txt", table);
  if (has_provider) {
    directory.write("provider.txt", provider);
    directory.write("hourlysrc.txt", provider);
  }

  const fuzz::AllocationBudget budget;
  std::ostringstream console;
  std::ostringstream errors;
  const RunEnvironment environment{directory.path(), std::string("2024"), "20240119", console, errors};
  (void)run_kestrune(environment);
  return 0;
}

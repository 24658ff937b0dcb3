// SPDX-License-Identifier: Apache-2.0
// kestrune-summary KEY: what the hourly table of a key holds, location by
// location, with its hydrograph and a CSV export on request.
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Summary/summary_run.h"
#include "textrecords/os_file.h"

int main(int argc, char** argv) {
  // Before any file is opened: none may take the place of the console.
  kestrune::os::keep_standard_descriptors_open();
  std::ios::sync_with_stdio(false);
  // The summary writes "\n"; the console gets the system's line end.
  kestrune::os::use_console_line_ends();
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);  // one thread: the shared result is safe here
  std::error_code ec;
  const kestrune::SummaryEnvironment environment{
      std::filesystem::current_path(ec),
      std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc),
      local != nullptr ? local->tm_year + 1900 : 1970,
      std::cout,
      std::cerr,
  };
  const int status = kestrune::run_summary(environment);
  std::cout.flush();
  return status;
}

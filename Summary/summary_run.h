// SPDX-License-Identifier: Apache-2.0
// kestrune-summary from its arguments to its exit status: what a table
// holds, looked at without changing anything.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace kestrune {

// What the summary is started with.  main() fills it from the process; tests
// give a temporary directory, a fixed year and string streams.
struct SummaryEnvironment {
  std::filesystem::path directory;     // the working directory; file names are relative to it
  std::vector<std::string> arguments;  // the command-line arguments after the program name
  std::int32_t current_year = 0;       // the local date's year: the table's when no label names one
  std::ostream& out;                   // standard output
  std::ostream& errors;                // standard error
};

inline constexpr int summary_failure = 1;      // a failure that has no error number
inline constexpr int summary_usage_error = 2;  // wrong arguments
inline constexpr int summary_data_error = 65;  // a table row that no longer lines up with its header

// Reads the key's configuration and its table through the run's own
// configuration reader and row reading, prints the summary and writes the
// files asked for.  Never creates or changes the configuration, the table,
// runReport.txt or debug/.  Returns 0, summary_usage_error, the error number
// of a failed read of the configuration or the table, or summary_failure.
int run_summary(const SummaryEnvironment& environment);

}  // namespace kestrune

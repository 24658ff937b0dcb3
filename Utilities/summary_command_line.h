// The arguments of kestrune-summary.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace kestrune {

struct SummaryOptions {
  bool help = false;
  bool version = false;
  bool csv = false;
  std::optional<std::string> svg;        // --svg FILE
  std::optional<std::string> table_csv;  // --table-csv FILE
  std::optional<std::string> key;
};

// Reads the arguments (without the program name): options start with "--"
// and may come anywhere ("--svg FILE" or "--svg=FILE"), "--" ends them, and
// the one other argument is the key.  Returns what is wrong with them, or
// nothing; --help and --version need no key.
std::optional<std::string> parse_summary_arguments(std::span<const std::string> arguments, SummaryOptions& options);

}  // namespace kestrune

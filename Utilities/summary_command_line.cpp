/*
 * Fills a SummaryOptions in one pass from left to right, stopping at the first argument that does
 * not fit and returning a message about it. Each argument is tried as an option with a file name,
 * then as a plain switch, and otherwise becomes the key. Whether a key was given is asked only
 * after the loop.
 */
#include "Utilities/summary_command_line.h"

#include <string_view>

namespace kestrune {

std::optional<std::string> parse_summary_arguments(std::span<const std::string> arguments, SummaryOptions& options) {
  options = SummaryOptions{};
  bool options_ended = false;
  for (std::size_t n = 0; n < arguments.size(); ++n) {
    const std::string_view a = arguments[n];
    if (!options_ended && a.starts_with("--")) {
      if (a == "--") {
        options_ended = true;
        continue;
      }
      const std::size_t equals = a.find('=');
      // Without a '=' the whole argument is the option; "--svg=a=b" splits at the first one and
      // leaves "a=b" as the file name.
      const std::string_view option = a.substr(0, equals);
      std::optional<std::string>* file = option == "--svg"         ? &options.svg
                                         : option == "--table-csv" ? &options.table_csv
                                                                   : nullptr;
      if (file != nullptr) {
        // The following argument is taken whatever it looks like: "--svg --csv" makes "--csv" the
        // file name.
        if (equals != std::string_view::npos) {
          *file = std::string(a.substr(equals + 1));
        } else if (n + 1 < arguments.size()) {
          *file = arguments[++n];
        } else {
          return std::string(option) + " needs a file name";
        }
        if ((*file)->empty()) return std::string(option) + " needs a file name";
        continue;
      }
      if (equals != std::string_view::npos) return "option " + std::string(option) + " takes no value";
      if (a == "--help") {
        options.help = true;
      } else if (a == "--version") {
        options.version = true;
      } else if (a == "--csv") {
        options.csv = true;
      } else {
        return "unknown option " + std::string(a);
      }
      continue;
    }
    if (options.key) return "more than one key: " + *options.key + " and " + std::string(a);
    options.key = std::string(a);
  }
  if (!options.key && !options.help && !options.version) return "no key given";
  return std::nullopt;
}

}  // namespace kestrune

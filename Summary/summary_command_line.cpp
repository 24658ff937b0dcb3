// SPDX-License-Identifier: Apache-2.0
#include "Summary/summary_command_line.h"

#include <charconv>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include "Utilities/command_line.h"
#include "Utilities/program_info.h"
#include "tablefile/table_hours.h"

namespace kestrune {
namespace {

// The options of kestrune-summary, in the order of its usage.  A key may
// begin with a minus sign, so only "--" begins an option, and -h is the one
// short form.
constexpr OptionSpec summary_options[] = {
    {"--csv", false, {}, "print the summary (or the gaps) as CSV"},
    {"--gaps", false, {}, "list every run of missing hours instead of the summary"},
    {"--svg", true, "FILE",
     "write a hydrograph: one panel per location, missing\n"
     "hours shaded"},
    {"--table-csv", true, "FILE",
     "write the table as CSV: time_ending,NAME1,NAME2,... with\n"
     "the end of each row's hour in ISO 8601, a missing value\n"
     "empty"},
    {"--from", true, "DATE",
     "look at the hours from DATE (YYYY-MM-DD or\n"
     "YYYY-MM-DDTHH:00) on, in every output"},
    {"--to", true, "DATE", "... up to DATE (a day: its end)"},
    {"--units", true, "TEXT",
     "the flows' units, for the hydrograph's axes and the CSV\n"
     "headers"},
    {"--log", false, {}, "logarithmic flow axes in the hydrograph"},
    {"--shared-scale", false, {}, "one flow axis for every panel of the hydrograph"},
    {"--min-hours", true, "N",
     "list (--gaps) and draw (--svg) only gaps of N hours or\n"
     "more"},
    {"--table", true, "FILE",
     "read FILE in place of the table the configuration names\n"
     "(last year's, after the turn of the year); the names\n"
     "are still the configuration's"},
    {"--year", true, "YYYY", "take the rows as hours of YYYY, whatever their labels"},
    {"-h", false},
    {"--help", false, {}, "print this text and exit", "-h, --help"},
    {"--version", false, {}, "print the version and exit"},
};

// Before the options.
constexpr std::string_view usage_head =
    "Usage: kestrune-summary [--csv] [--gaps] [--svg FILE] [--table-csv FILE]\n"
    "                        [--from DATE] [--to DATE] [--units TEXT] [--log]\n"
    "                        [--shared-scale] [--min-hours N] [--table FILE]\n"
    "                        [--year YYYY] KEY\n"
    "       kestrune-summary -h | --help | --version\n"
    "\n"
    "Reads KEY_Kestrune.cfg and the hourly table file it names, without changing\n"
    "anything, and prints for every location: hours with a value, hours missing\n"
    "(-999.000), the longest run of missing hours, the first and last hour with\n"
    "a value, and the minimum, mean and maximum of the values present.\n"
    "\n";

// After the options.
constexpr std::string_view usage_tail =
    "A FILE of - is standard output; the summary is then not printed.\n"
    "Options may stand anywhere on the line, until --; arguments after KEY are\n"
    "ignored.\n"
    "\n"
    "Row k of the table is the hour ending k hours after midnight at the start\n"
    "of 1 January, on the provider's clock (no daylight-saving shift); the year\n"
    "is the one the row labels name, or the current year when no label names a\n"
    "date.\n"
    "\n"
    "Exit status: 0 on success, 2 for wrong arguments, the error number of an\n"
    "I/O error reading the configuration or the table (29: file not found),\n"
    "65 for a table row that no longer lines up with the header's columns,\n"
    "1 for any other failure.  See kestrune-summary(1).\n";

// The value an option of a value takes, and what it must be.
std::optional<std::string>* value_of(std::string_view option, SummaryOptions& options) {
  // Null means that the option is a flag: parse_summary_arguments then asks flag_of and writes
  // through its answer without a test. So a row of summary_options that takes a value needs a line
  // here, with a field to keep its text.
  if (option == "--svg") return &options.svg;
  if (option == "--table-csv") return &options.table_csv;
  if (option == "--units") return &options.units;
  if (option == "--from") return &options.from_text;
  if (option == "--to") return &options.to_text;
  if (option == "--min-hours") return &options.min_hours_text;
  if (option == "--table") return &options.table;
  if (option == "--year") return &options.year_text;
  return nullptr;
}

// Asked only after value_of has answered null, and its own answer must not be null: a flag added
// to summary_options needs a line here too. -h and --help are two rows of that table and set one
// field.
bool* flag_of(std::string_view option, SummaryOptions& options) {
  if (option == "--help" || option == "-h") return &options.help;
  if (option == "--version") return &options.version;
  if (option == "--csv") return &options.csv;
  if (option == "--gaps") return &options.gaps;
  if (option == "--log") return &options.log;
  if (option == "--shared-scale") return &options.shared_scale;
  return nullptr;
}

// --min-hours N: a whole number of hours from 1 to a year's 8784.
std::optional<std::int32_t> hours_from(std::string_view text) {
  std::int32_t hours = 0;
  // from_chars skips no blanks, takes no plus sign and stops at the first character that is not
  // part of the number. It reads 12 from "12h" without an error, so the end has to be compared as
  // well.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hours);
  // An empty text or a number too large for 32 bits sets error; "-5" and "0" are read and then
  // fail the range. The upper limit is 366 days of 24 hours.
  if (error != std::errc() || end != text.data() + text.size() || hours < 1 || hours > 8784) return std::nullopt;
  return hours;
}

// Worded to follow the option's name in a message. The last line serves --svg, --table-csv and
// --table, so an option whose value is not a file needs a line of its own.
std::string_view needs(std::string_view option) {
  if (option == "--units") return " needs a text";
  if (option == "--from" || option == "--to") return " needs a date";
  if (option == "--min-hours") return " needs a number of hours";
  if (option == "--year") return " needs a year, such as --year 2024";
  return " needs a file name";
}

}  // namespace

// Works in two stages: the loop stores the flags and the texts of the values, then the code below
// it converts and compares them, so the checks do not depend on the order of the options. The
// first fault found ends the work, with options filled only as far as it got.
std::optional<std::string> parse_summary_arguments(std::span<const std::string> arguments, SummaryOptions& options) {
  using Kind = CommandLineItem::Kind;
  options = SummaryOptions{};
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  CommandLineReader reader(summary_options, "--", views);
  while (const std::optional<CommandLineItem> item = reader.next()) {
    switch (item->kind) {
      case Kind::Operand:
        // The first is the key; the rest are ignored, as kestrune ignores them.
        if (!options.key) options.key = std::string(item->text);
        // The code below the switch is for Kind::Option alone; a break here would run it for the
        // key as well.
        continue;
      case Kind::Unknown:
        return "unknown option " + std::string(item->text);
      case Kind::ValueNotTaken:
        return "option " + std::string(item->option->name) + " takes no value";
      case Kind::ValueMissing:
        return std::string(item->option->name) + std::string(needs(item->option->name));
      case Kind::ValueIsOption:
        return std::string(item->option->name) + std::string(needs(item->option->name)) + ", not the option " +
               std::string(*item->value);
      case Kind::Option:
        break;
    }
    // An option given twice keeps its last value, unlike the key, where the first one counts.
    if (std::optional<std::string>* value = value_of(item->option->name, options)) {
      *value = std::string(*item->value);
    } else {
      *flag_of(item->option->name, options) = true;
    }
  }
  // The tuples hold pointers into options, so the loop fills options.from and options.to
  // themselves. The last member tells period_hour whether a bare day stands for its end, as it
  // does for --to.
  for (const auto& [text, hour, name, end] : {std::tuple{&options.from_text, &options.from, "--from", false},
                                              {&options.to_text, &options.to, "--to", true}}) {
    if (!*text) continue;
    std::int32_t h = 0;
    if (!period_hour(**text, end, h)) {
      return std::string(name) + " needs a date YYYY-MM-DD or an hour YYYY-MM-DDTHH:00, not " + **text;
    }
    *hour = h;
  }
  if (options.year_text) {
    options.year = read_year_value(*options.year_text);
    if (!options.year) return "--year needs a year of four digits, such as --year 2024, not " + *options.year_text;
  }
  // Equal hours are refused too, as no hour lies between them. One day in both options passes:
  // --from 2024-03-01 --to 2024-03-01 runs from the day's start to its end, 24 hours.
  if (options.from && options.to && *options.from >= *options.to) {
    return "--from " + *options.from_text + " is not before --to " + *options.to_text;
  }
  if (options.min_hours_text) {
    const std::optional<std::int32_t> hours = hours_from(*options.min_hours_text);
    if (!hours) return "--min-hours needs a whole number of hours from 1 to 8784, not " + *options.min_hours_text;
    // Tested after the loop because --gaps or --svg may stand behind --min-hours. --help and
    // --version lift this demand, but not the one above for a proper number.
    if (!options.gaps && !options.svg && !options.help && !options.version) {
      return "--min-hours goes with --gaps or --svg";
    }
    options.min_hours = *hours;
  }
  // Comes last, so a fault in an option is reported ahead of a missing key.
  if (!options.key && !options.help && !options.version) return "no key given";
  return std::nullopt;
}

// The option lines come from the table the parser reads, so a new row appears here by itself; the
// synopsis in usage_head is written by hand and has to be changed with it.
std::string summary_usage() {
  std::string usage(usage_head);
  append_option_help(usage, summary_options, 20);
  usage += usage_tail;
  return usage;
}

std::string summary_version() { return "kestrune-summary " + std::string(program_version()) + "\n"; }

}  // namespace kestrune

#include "Utilities/program_info.h"

#ifndef KESTRUNE_VERSION
#error "KESTRUNE_VERSION comes from the project version in CMakeLists.txt"
#endif

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "Utilities/command_line.h"

namespace kestrune {
namespace {

constexpr std::string_view kestrune_usage =
    "Usage: kestrune KEY\n"
    "       kestrune --year YYYY KEY\n"
    "       kestrune [--dry-run] [--changes FILE] KEY\n"
    "       kestrune --revert CHANGES [--dry-run] [--changes FILE] KEY\n"
    "       kestrune --help | --version\n"
    "\n"
    "Merges the hourly values of a provider's file into the year-long hourly\n"
    "table named by the configuration file KEY_Kestrune.cfg in the working\n"
    "directory.  The first four characters of KEY are read as a number: key 2024\n"
    "reads 2024_Kestrune.cfg.  The table covers the year of the local date, or\n"
    "the year YYYY with --year (to finish last year's table after New Year).\n"
    "A table file whose header, columns or row hours do not fit the\n"
    "configuration and the year is left alone: the run stops with status 65.\n"
    "\n"
    "  --year YYYY     the table of the year YYYY\n"
    "  --dry-run       read and check everything and show, per location, the\n"
    "                  cells the merge would fill or replace; write nothing\n"
    "  --changes FILE  write every cell the merge changes as CSV\n"
    "                  (time,location,old,new); - is standard output.  A run\n"
    "                  writes it once the table is replaced, never before\n"
    "  --revert CHANGES\n"
    "                  take back the merge that wrote the changes file CHANGES:\n"
    "                  put back the old value of every cell that still holds\n"
    "                  the new one; cells a later run or a person wrote are\n"
    "                  left as they are and reported.  Reads no provider file\n"
    "\n"
    "Options may stand anywhere on the line, until --; arguments after KEY are\n"
    "ignored.\n"
    "\n"
    "Row k of the table is hour k after midnight at the start of 1 January, on\n"
    "the provider's clock (no daylight-saving shift); -999.000 marks a missing\n"
    "value; a provider value not above zero never replaces a value in the table.\n"
    "\n"
    "Reads KEY_Kestrune.cfg, the provider file and the table it names; rewrites\n"
    "the table, appends to runReport.txt and rewrites 'debug/missing QV data';\n"
    "a dry run writes none of them.\n"
    "\n"
    "Exit status: 0 at a normal end, 159 when the provider file is missing, the\n"
    "error number after an I/O error report (29: a file not found, 30: a file\n"
    "that cannot be opened, 64: a key or count that is no number), 65 when the\n"
    "table or a configuration line does not fit, 2 for a wrong option, 1 when\n"
    "memory runs out; after the table is replaced, the error number when the\n"
    "changes file cannot be written; 3 when a revert left cells that no longer\n"
    "hold what the changes file says.\n"
    "See kestrune(1) and kestrune-summary(1).\n";

constexpr std::string_view kestrune_version_line = "kestrune " KESTRUNE_VERSION "\n";

constexpr std::string_view summary_usage_text =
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
    "\n"
    "  --csv             print the summary (or the gaps) as CSV\n"
    "  --gaps            list every run of missing hours instead of the summary\n"
    "  --svg FILE        write a hydrograph: one panel per location, missing\n"
    "                    hours shaded\n"
    "  --table-csv FILE  write the table as CSV: time_ending,NAME1,NAME2,... with\n"
    "                    the end of each row's hour in ISO 8601, a missing value\n"
    "                    empty\n"
    "  --from DATE       look at the hours from DATE (YYYY-MM-DD or\n"
    "                    YYYY-MM-DDTHH:00) on, in every output\n"
    "  --to DATE         ... up to DATE (a day: its end)\n"
    "  --units TEXT      the flows' units, for the hydrograph's axes and the CSV\n"
    "                    headers\n"
    "  --log             logarithmic flow axes in the hydrograph\n"
    "  --shared-scale    one flow axis for every panel of the hydrograph\n"
    "  --min-hours N     list (--gaps) and draw (--svg) only gaps of N hours or\n"
    "                    more\n"
    "  --table FILE      read FILE in place of the table the configuration names\n"
    "                    (last year's, after the turn of the year); the names\n"
    "                    are still the configuration's\n"
    "  --year YYYY       take the rows as hours of YYYY, whatever their labels\n"
    "  -h, --help        print this text and exit\n"
    "  --version         print the version and exit\n"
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

constexpr std::string_view summary_version_line = "kestrune-summary " KESTRUNE_VERSION "\n";

}  // namespace

std::string_view program_version() noexcept { return KESTRUNE_VERSION; }

std::string_view kestrune_information(std::string_view argument) noexcept {
  if (argument == "--help") return kestrune_usage;
  if (argument == "--version") return kestrune_version_line;
  return {};
}

namespace {

constexpr std::string_view kestrune_short_usage =
    "Usage: kestrune [--year YYYY] [--dry-run] [--changes FILE] KEY\n"
    "       kestrune --revert CHANGES [--year YYYY] [--dry-run] [--changes FILE] KEY\n"
    "       kestrune --help | --version\n";

KestruneArguments refused(std::string problem) {
  KestruneArguments a;
  a.action = KestruneArguments::Action::Refuse;
  a.refusal = "kestrune: " + std::move(problem) + "\n";
  a.refusal += kestrune_short_usage;
  return a;
}

// A year of four digits, 0001 to 9999.
std::optional<std::int32_t> four_digit_year(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  std::int32_t year = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    year = year * 10 + (c - '0');
  }
  if (year == 0) return std::nullopt;
  return year;
}

// The options of kestrune.  A key never begins with "-": any other such
// argument is refused, and none is taken for an option's value.
constexpr OptionSpec kestrune_options[] = {
    {"-h", false},        {"--help", false},   {"--version", false}, {"--year", true},
    {"--dry-run", false}, {"--changes", true}, {"--revert", true},
};

}  // namespace

KestruneArguments read_kestrune_arguments(std::span<const std::string_view> arguments) {
  using Kind = CommandLineItem::Kind;
  KestruneArguments a;
  // The last value taken from the argument after its option: when no key
  // follows, that argument was most likely meant as the key.
  std::optional<CommandLineItem> separate_value;
  CommandLineReader reader(kestrune_options, "-", arguments);
  while (const std::optional<CommandLineItem> item = reader.next()) {
    if (item->kind == Kind::Operand) {
      if (!a.key) a.key = std::string(item->text);  // the rest are ignored
      continue;
    }
    if (item->kind == Kind::Unknown || item->kind == Kind::ValueNotTaken) {
      return refused("unknown option '" + std::string(item->text) + "'");
    }
    const std::string_view name = item->option->name;
    if (name == "-h" || name == "--help") {
      a.action = KestruneArguments::Action::Help;
      return a;
    }
    if (name == "--version") {
      a.action = KestruneArguments::Action::Version;
      return a;
    }
    if (name == "--dry-run") {
      a.dry_run = true;
      continue;
    }
    // An empty value, or one that reads as an option, is refused below by
    // the option's own rule, in its own words.
    const std::optional<std::string_view> value = item->value;
    if (item->value_separate && !a.key) separate_value = item;
    if (name == "--year") {
      if (!value) return refused("--year needs a year, such as --year 2024");
      a.year = four_digit_year(*value);
      if (!a.year)
        return refused("--year needs a year of four digits, such as --year 2024, not '" + std::string(*value) + "'");
      continue;
    }
    if (name == "--changes") {
      if (!value || value->empty()) return refused("--changes needs a file name, such as --changes changes.csv");
      // An option taken for the file name would be lost (--changes --dry-run
      // would run for real); a file whose name begins with - is ./-name.
      if (item->kind == Kind::ValueIsOption) {
        return refused("--changes needs a file name, such as --changes changes.csv, not the option '" +
                       std::string(*value) + "'");
      }
      a.changes = std::string(*value);
      continue;
    }
    // --revert
    if (!value || value->empty()) {
      return refused("--revert needs the changes file of the run to take back, such as --revert changes.csv");
    }
    // The changes file is read whole before the table is written: it must
    // be a file, not standard input, and no option taken for its name.
    if (value->front() == '-') {
      return refused("--revert needs the changes file of the run to take back, such as --revert changes.csv, not '" +
                     std::string(*value) + "'");
    }
    a.revert = std::string(*value);
  }
  // "kestrune --changes 2024" with no key: 2024 went to --changes, and the
  // run would go on without the key it was surely meant as.
  if (!a.key && separate_value) {
    return refused("no key given: '" + std::string(*separate_value->value) + "' is the value of " +
                   std::string(separate_value->option->name));
  }
  return a;
}

std::string_view summary_usage() noexcept { return summary_usage_text; }
std::string_view summary_version() noexcept { return summary_version_line; }

}  // namespace kestrune

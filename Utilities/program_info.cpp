#include "Utilities/program_info.h"

#ifndef KESTRUNE_VERSION
#error "KESTRUNE_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace kestrune {
namespace {

constexpr std::string_view kestrune_usage =
    "Usage: kestrune KEY\n"
    "       kestrune --help | --version\n"
    "\n"
    "Merges the hourly values of a provider's file into the year-long hourly\n"
    "table named by the configuration file KEY_Kestrune.cfg in the working\n"
    "directory.  The first four characters of KEY are read as a number: key 2024\n"
    "reads 2024_Kestrune.cfg.  The table covers the year of the local date.\n"
    "\n"
    "Row k of the table is hour k after midnight at the start of 1 January, on\n"
    "the provider's clock (no daylight-saving shift); -999.000 marks a missing\n"
    "value; a provider value not above zero never replaces a value in the table.\n"
    "\n"
    "Reads KEY_Kestrune.cfg, the provider file and the table it names; rewrites\n"
    "the table, appends to runReport.txt and rewrites 'debug/missing QV data'.\n"
    "\n"
    "Exit status: 0 at a normal end, 159 when the provider file is missing, the\n"
    "error number after an I/O error report (29: a file not found).\n"
    "See kestrune(1) and kestrune-summary(1).\n";

constexpr std::string_view kestrune_version_line = "kestrune " KESTRUNE_VERSION "\n";

constexpr std::string_view summary_usage_text =
    "Usage: kestrune-summary [--csv] [--gaps] [--svg FILE] [--table-csv FILE]\n"
    "                        [--from DATE] [--to DATE] [--units TEXT] [--log]\n"
    "                        [--shared-scale] KEY\n"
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
    "  -h, --help        print this text and exit\n"
    "  --version         print the version and exit\n"
    "A FILE of - is standard output; the summary is then not printed.\n"
    "\n"
    "Row k of the table is the hour ending k hours after midnight at the start\n"
    "of 1 January, on the provider's clock (no daylight-saving shift); the year\n"
    "is the one the row labels name, or the current year when no label names a\n"
    "date.\n"
    "\n"
    "Exit status: 0 on success, 2 for wrong arguments, the error number of an\n"
    "I/O error reading the configuration or the table (29: file not found),\n"
    "1 for any other failure.  See kestrune-summary(1).\n";

constexpr std::string_view summary_version_line = "kestrune-summary " KESTRUNE_VERSION "\n";

}  // namespace

std::string_view program_version() noexcept { return KESTRUNE_VERSION; }

std::string_view kestrune_information(std::string_view argument) noexcept {
  if (argument == "--help") return kestrune_usage;
  if (argument == "--version") return kestrune_version_line;
  return {};
}

std::string_view summary_usage() noexcept { return summary_usage_text; }
std::string_view summary_version() noexcept { return summary_version_line; }

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// The arguments of kestrune-summary.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrune {

// The program's name, at the head of its messages and of those of the
// configuration reader it shares with the run.
inline constexpr std::string_view summary_name = "kestrune-summary";

struct SummaryOptions {
  bool help = false;
  bool version = false;
  bool csv = false;
  bool gaps = false;                     // --gaps: every gap instead of the summary
  bool log = false;                      // --log: logarithmic flow axes
  bool shared_scale = false;             // --shared-scale: one flow axis for every panel
  std::optional<std::string> svg;        // --svg FILE; "-" is standard output
  std::optional<std::string> table_csv;  // --table-csv FILE; "-" is standard output
  std::optional<std::string> units;      // --units TEXT
  // --from DATE and --to DATE: the period looked at, as hour numbers
  // (period_hour); the hours that start at or after `from` and end at or
  // before `to`.
  std::optional<std::string> from_text;
  std::optional<std::string> to_text;
  std::optional<std::int32_t> from;
  std::optional<std::int32_t> to;
  std::optional<std::string> key;
  // --min-hours N: only gaps of N hours or more are listed (--gaps) and
  // drawn (--svg); 1 when not given.
  std::optional<std::string> min_hours_text;
  std::int32_t min_hours = 1;
  // --table FILE: the table read in place of the one the configuration
  // names (last year's, after the turn of the year); the names still come
  // from the configuration.
  std::optional<std::string> table;
  // --year YYYY: the year whose hours the rows are, whatever the labels say.
  std::optional<std::string> year_text;
  std::optional<std::int32_t> year;
};

// Reads the arguments (without the program name) through CommandLineReader
// (Utilities/command_line.h): options start with "--" and may come anywhere
// ("--svg FILE" or "--svg=FILE"), "--" ends them, no option is taken for an
// option's value, and the first other argument is the key; the rest are
// ignored, as kestrune ignores them.  -h is --help (a key may begin with a
// minus sign, so no other short form is taken).  Returns what is wrong with
// them, or nothing; --help and --version need no key.  --min-hours takes a
// whole number of hours from 1 on, and goes with --gaps or --svg.
std::optional<std::string> parse_summary_arguments(std::span<const std::string> arguments, SummaryOptions& options);

// The usage of kestrune-summary (the options' lines written from its table
// of options) and its version line.
std::string summary_usage();
std::string summary_version();

}  // namespace kestrune

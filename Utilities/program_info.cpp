// SPDX-License-Identifier: Apache-2.0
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

// The options of kestrune, in the order of its usage.  A key never begins
// with "-": any other such argument is refused, and none is taken for an
// option's value.
constexpr OptionSpec kestrune_options[] = {
    {"-h", false},
    {"--help", false},
    {"--version", false},
    {"--year", true, "YYYY", "the table of the year YYYY"},
    {"--dry-run",
     false,
     {},
     "read and check everything and show, per location, the\n"
     "cells the merge would fill or replace; write nothing"},
    {"--changes", true, "FILE",
     "write every cell the merge changes as CSV\n"
     "(time,location,old,new); - is standard output.  A run\n"
     "writes it once the table is replaced, never before"},
    {"--revert", true, "CHANGES",
     "take back the merge that wrote the changes file CHANGES:\n"
     "put back the old value of every cell that still holds\n"
     "the new one; cells a later run or a person wrote are\n"
     "left as they are and reported.  Reads no provider file"},
};

// Before the options.
constexpr std::string_view kestrune_usage_head =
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
    "\n";

// After the options.
constexpr std::string_view kestrune_usage_tail =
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

}  // namespace

std::string_view program_version() noexcept { return KESTRUNE_VERSION; }

std::string kestrune_information(std::string_view argument) {
  if (argument == "--help") {
    std::string usage(kestrune_usage_head);
    append_option_help(usage, kestrune_options, 18);
    usage += kestrune_usage_tail;
    return usage;
  }
  if (argument == "--version") return std::string(kestrune_version_line);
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
      a.year = read_year_value(*value);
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

}  // namespace kestrune

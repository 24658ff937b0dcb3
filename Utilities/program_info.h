// SPDX-License-Identifier: Apache-2.0
// What the programs say about themselves (--help, --version) and what the
// command line of kestrune asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrune {

// The program's name, at the head of its messages.
inline constexpr std::string_view kestrune_name = "kestrune";

// The version of the build ("1.0").
std::string_view program_version() noexcept;

// The text kestrune prints for an argument that asks about the program
// rather than naming a key: its usage for --help (the options' lines written
// from its table of options), its version for
// --version; empty for any other argument, which the run takes as its key.
// Neither can be a key: the first four characters of a key are read as a
// number.
std::string kestrune_information(std::string_view argument);

// What the command line of kestrune asks for, read through
// CommandLineReader (command_line.h).  -h, --help, --version, --year YYYY
// (or --year=YYYY), --dry-run, --changes FILE (or --changes=FILE) and
// --revert CHANGES (or --revert=CHANGES) are taken anywhere on the line, in
// order, until "--"; the first other argument is the key and the rest are
// ignored.  A key never begins with "-" unless it follows "--": any other
// such argument is refused, and none is taken for an option's value.  A
// line with no key whose last option took the next argument as its value
// ("--changes 2024") is refused: that argument was surely the key.
struct KestruneArguments {
  enum class Action { Run, Help, Version, Refuse };
  Action action = Action::Run;
  std::optional<std::string> key;      // none: the run reads blank text as the key
  std::optional<std::int32_t> year;    // the table's year, when not the local date's
  bool dry_run = false;                // read and check everything, write nothing
  std::optional<std::string> changes;  // where the changed cells go ("-": standard output)
  std::optional<std::string> revert;   // the changes file of a merge to take back
  std::string refusal;                 // Refuse: the lines for the error stream
};

// The exit status of a command line that is refused.
inline constexpr int usage_error_status = 2;

KestruneArguments read_kestrune_arguments(std::span<const std::string_view> arguments);

}  // namespace kestrune

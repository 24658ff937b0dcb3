// What the programs say about themselves: --help and --version.
#pragma once

#include <string_view>

namespace kestrune {

// The version of the build ("1.0").
std::string_view program_version() noexcept;

// The text kestrune prints for an argument that asks about the program
// rather than naming a key: its usage for --help, its version for
// --version; empty for any other argument, which the run takes as its key.
// Neither can be a key: the first four characters of a key are read as a
// number.
std::string_view kestrune_information(std::string_view argument) noexcept;

// The usage of kestrune-summary and its version line.
std::string_view summary_usage() noexcept;
std::string_view summary_version() noexcept;

}  // namespace kestrune

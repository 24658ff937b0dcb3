// SPDX-License-Identifier: Apache-2.0
// The status of every read and write of the text layer, and the one table of
// messages used when a status has to be reported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune {

// A read leaves 0, -1 at the end of the file, or a positive error number.
// The other values are the numbers of failures of opens and writes.  A
// status returned is never dropped unseen: ignoring one takes a (void).
enum class [[nodiscard]] IoStatus : std::int32_t{
    Ok = 0,
    EndOfFile = -1,
    EndOfFileDuringRead = 24,  // how EndOfFile is reported when nobody takes the status
    FileNotFound = 29,
    OpenFailure = 30,
    WriteError = 38,
    ReadError = 39,
    SyntaxError = 59,       // a free-format record breaks the token rules
    ConversionError = 64,   // a number that cannot be converted
    RecordOverflow = 66,    // a write into a text value needs a second record
    RepeatCountError = 68,  // a run-time repeat count below 1
};

constexpr std::int32_t code(IoStatus s) noexcept { return static_cast<std::int32_t>(s); }
constexpr bool ok(IoStatus s) noexcept { return s == IoStatus::Ok; }

// The error number a status is reported under: end of file becomes 24.
constexpr std::int32_t error_number(IoStatus s) noexcept {
  return s == IoStatus::EndOfFile ? code(IoStatus::EndOfFileDuringRead) : code(s);
}

// The message of an error number ("input conversion error").
std::string_view message(IoStatus s) noexcept;

// Errors 64 and 68 are reported but do not end the run.
constexpr bool is_recoverable(IoStatus s) noexcept {
  return s == IoStatus::ConversionError || s == IoStatus::RepeatCountError;
}

// The name a read from a text value is reported under.
inline constexpr std::string_view internal_read_name = "internal read";

// The one line of the I/O error report, without its line ending, under the
// name of the program that reads or writes the file (`program`):
// "kestrune: error 24: end of file during read, file 2024_Kestrune.cfg".
// The system's reason for a failure, when there is one, follows the message
// in parentheses: "error 38: error during write (No space left on device)".
// A missing file needs none: its message says it all.
std::string io_error_report(std::string_view program, IoStatus s, std::string_view file_name,
                            std::string_view reason = {});

}  // namespace kestrune

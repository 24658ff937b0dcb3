// SPDX-License-Identifier: Apache-2.0
#include "textrecords/io_status.h"

#include <charconv>

namespace kestrune {

// Turns a status into a fixed message, and builds the one-line report around it. The report takes
// its number from error_number and its words from message, so EndOfFile (-1) shows as 24 with the
// wording of EndOfFileDuringRead.
std::string_view message(IoStatus s) noexcept {
  switch (s) {
    case IoStatus::Ok:
      return "no error";
    case IoStatus::EndOfFile:
    case IoStatus::EndOfFileDuringRead:
      return "end of file during read";
    case IoStatus::FileNotFound:
      return "file not found";
    case IoStatus::OpenFailure:
      return "open failure";
    case IoStatus::WriteError:
      return "error during write";
    case IoStatus::ReadError:
      return "error during read";
    case IoStatus::SyntaxError:
      return "syntax error in free-format record";
    case IoStatus::ConversionError:
      return "input conversion error";
    case IoStatus::RecordOverflow:
      return "output overflows record";
    case IoStatus::RepeatCountError:
      return "variable format expression value error";
  }
  // Reached only by a value that matches no enumerator, such as a cast integer.
  return "unknown error";
}

std::string io_error_report(std::string_view program, IoStatus s, std::string_view file_name, std::string_view reason) {
  char number[16];
  // A 32-bit number needs at most 11 characters, sign included, so 16 suffice; to_chars adds no
  // terminator, hence the append up to `end`.
  const auto end = std::to_chars(number, number + sizeof number, error_number(s)).ptr;
  std::string line(program);
  line += ": error ";
  line.append(number, end);
  line += ": ";
  line += message(s);
  if (!reason.empty() && s != IoStatus::FileNotFound) {
    line += " (";
    line += reason;
    line += ')';
  }
  line += ", file ";
  line += file_name;
  return line;
}

}  // namespace kestrune

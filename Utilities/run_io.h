// SPDX-License-Identifier: Apache-2.0
// How the steps of a run talk to the console, find their files and stop.
//
// Steps never hand errors back: a failure that ends the run throws RunStop,
// which only the run sequence catches.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "textrecords/io_status.h"
#include "textrecords/items.h"
#include "textrecords/record_io.h"
#include "textrecords/text_file.h"

namespace kestrune {

// What every step may use besides its own data: the program's name, the
// working directory its file names are relative to, the console and the
// error stream.
struct RunIo {
  RunIo(std::string_view program_name, std::filesystem::path working_directory, std::ostream& console_stream,
        std::ostream& error_stream)
      : program(program_name), directory(std::move(working_directory)), console(console_stream), errors(error_stream) {}

  // The program whose run this is, "kestrune" or "kestrune-summary" (which
  // reads a configuration as a run does): the messages of the steps both
  // programs share go out under its name.
  std::string_view program;
  std::filesystem::path directory;
  StreamSink console;
  std::ostream& errors;
  // A dry run: the steps read, check and print as usual but write no file
  // (no run report line, no missing-data file, no table).
  bool dry_run = false;
};

// Ends the run with an exit status; the message, when there is one, goes
// alone on one line of the error stream.
struct RunStop {
  std::int32_t exit_status;
  std::string message;
};

[[noreturn]] inline void stop(std::string_view message, std::int32_t exit_status = 0) {
  throw RunStop{exit_status, std::string(message)};
}

// Exit statuses of stops that are not I/O errors: the run's arrays cannot
// be had; a file does not fit the configuration, or a configuration line
// does not fit its field (a data error: nothing was written).
inline constexpr std::int32_t allocation_failure_status = 1;
inline constexpr std::int32_t data_error_status = 65;

// A file that cannot be opened ends the run with error 30 and the system's
// reason, then the stop message when there is one.
[[noreturn]] void stop_after_open_failure(const RunIo& io, std::string_view file_name, std::string_view reason,
                                          std::string_view message = {});

// A file that does not fit the configuration: one line that says what
// differs and what to do, and exit status 65.
[[noreturn]] inline void stop_on_data_error(std::string_view message) { stop(message, data_error_status); }

// Runs `create` (which sizes the run's arrays); when the memory cannot be
// had, or the size is beyond what an array can hold, the run stops with
// `message` and exit status 1.
template <typename Create>
void create_or_stop(std::string_view message, Create&& create) {
  try {
    create();
  } catch (const std::bad_alloc&) {
    stop(message, allocation_failure_status);
  } catch (const std::length_error&) {
    stop(message, allocation_failure_status);
  }
}

// One free-format record on the console.
void say(RunIo& io, std::initializer_list<OutItem> items);

// The rule for reads and writes made without taking their status: Ok goes
// on; errors 64 and 68 are reported on the error stream and the run goes on;
// anything else is reported and ends the run with the error number.  The
// report gives the system's reason for the failure when there is one.
void require(RunIo& io, IoStatus status, std::string_view file_name, std::string_view reason = {});
// The same for a file; error 64 also closes the file.  Called for every
// record read or written: the status Ok goes on without a call.
void report_file_status(RunIo& io, IoStatus status, TextFile& file);
inline void require(RunIo& io, IoStatus status, TextFile& file) {
  if (!ok(status)) [[unlikely]] {
    report_file_status(io, status, file);
  }
}

// A file name of the configuration or of the system, inside the run's
// working directory; leading and trailing blanks do not count.  A blank name
// is no file's name: it gives an empty path, which names no file that
// exists and none that can be created.  The path is in the system's own
// separators ("debug\missing QV data" on Windows).
std::filesystem::path path_in_run(const RunIo& io, std::string_view name);

// Whether two paths name one file: the same path once "." and ".." are
// taken out, or two names (links) of one existing file.
bool names_one_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace kestrune

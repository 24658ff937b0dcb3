// SPDX-License-Identifier: Apache-2.0
#include "Utilities/run_report.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "Utilities/run_io.h"
#include "textrecords/list_output.h"

namespace kestrune {

void append_to_run_report(RunIo& io, std::string_view text) {
  if (io.dry_run) return;
  const std::filesystem::path path = path_in_run(io, run_report_name);
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  TextFile report;
  require(io, report.open(path, OpenMode::ReadWrite, run_report_name), report);
  // The new line follows the last one already there, on a line of its own.
  if (exists) require(io, report.skip_to_end(), report);
  const OutItem item[] = {out(text)};
  require(io, list_write(report, item), report);
  require(io, report.close(), report);
}

namespace {

// The missing-data file cannot be opened: the error report, and when its
// directory is not there, what to do about it.
[[noreturn]] void cannot_open_missing_data_file(RunIo& io, IoStatus status, std::string_view reason) {
  std::string report = io_error_report(io.program, status, missing_data_name, reason);
  std::error_code ec;
  const std::filesystem::path path = path_in_run(io, missing_data_name);
  if (!std::filesystem::is_directory(path.parent_path(), ec)) {
    report += ": the directory debug must exist in the working directory (mkdir debug)";
  }
  throw RunStop{error_number(status), std::move(report)};
}

}  // namespace

void open_missing_data_file(RunIo& io, TextFile& missing_data) {
  if (io.dry_run) {
    // The open a run would make, short of creating the file: an existing
    // one is opened (an open never shortens a file) and closed again; a
    // missing one whose directory is missing stops the run as its creation
    // would.
    const std::filesystem::path path = path_in_run(io, missing_data_name);
    std::error_code ec;
    TextFile probe;
    if (std::filesystem::exists(path, ec)) {
      require(io, probe.open(path, OpenMode::ReadWrite, missing_data_name), probe);
      (void)probe.close();
    } else if (!std::filesystem::is_directory(path.parent_path(), ec)) {
      (void)probe.open(path, OpenMode::ReadExisting, missing_data_name);
      cannot_open_missing_data_file(io, IoStatus::OpenFailure, probe.reason());
    }
    return;
  }
  const IoStatus opened = missing_data.open(path_in_run(io, missing_data_name), OpenMode::ReadWrite, missing_data_name);
  if (!ok(opened)) cannot_open_missing_data_file(io, opened, missing_data.reason());
}

void close_missing_data_file(RunIo& io, TextFile& missing_data) {
  if (io.dry_run) return;
  require(io, missing_data.close(), missing_data);
}

}  // namespace kestrune

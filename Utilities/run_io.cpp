// SPDX-License-Identifier: Apache-2.0
#include "Utilities/run_io.h"

#include <span>
#include <string>
#include <system_error>
#include <utility>

#include "textrecords/list_output.h"

namespace kestrune {

void say(RunIo& io, std::initializer_list<OutItem> items) {
  // The console has no failure of its own.
  (void)list_write(io.console, std::span<const OutItem>(items.begin(), items.size()));
}

void require(RunIo& io, IoStatus status, std::string_view file_name, std::string_view reason) {
  if (ok(status)) return;
  const std::string report =
      io_error_report(io.program, status, file_name, is_recoverable(status) ? std::string_view() : reason);
  if (is_recoverable(status)) {
    io.errors << report << '\n';
    return;
  }
  throw RunStop{error_number(status), report};
}

void report_file_status(RunIo& io, IoStatus status, TextFile& file) {
  require(io, status, file.name(), file.reason());
  if (status == IoStatus::ConversionError) (void)file.close();
}

void stop_after_open_failure(const RunIo& io, std::string_view file_name, std::string_view reason,
                             std::string_view message) {
  std::string text = io_error_report(io.program, IoStatus::OpenFailure, file_name, reason);
  if (!message.empty()) {
    text += '\n';
    text += message;
  }
  throw RunStop{code(IoStatus::OpenFailure), std::move(text)};
}

std::filesystem::path path_in_run(const RunIo& io, std::string_view name) {
  const std::string_view trimmed = trim_blanks(name);
  if (trimmed.empty()) return {};
  // In the system's own separators: names are written with "/" (the
  // missing-data file's "debug/missing QV data"), which a Windows path that
  // starts with \\?\ takes for part of a name.
  std::filesystem::path path = io.directory / std::filesystem::path(std::string(trimmed));
  path.make_preferred();
  return path;
}

bool names_one_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return a.lexically_normal() == b.lexically_normal() || std::filesystem::equivalent(a, b, ec);
}

}  // namespace kestrune

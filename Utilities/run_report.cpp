#include "Utilities/run_report.h"

#include <filesystem>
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

void open_missing_data_file(RunIo& io, TextFile& missing_data) {
  if (io.dry_run) return;
  require(io, missing_data.open(path_in_run(io, missing_data_name), OpenMode::ReadWrite, missing_data_name),
          missing_data);
}

void close_missing_data_file(RunIo& io, TextFile& missing_data) {
  if (io.dry_run) return;
  require(io, missing_data.close(), missing_data);
}

}  // namespace kestrune

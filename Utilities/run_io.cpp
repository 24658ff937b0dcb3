#include "Utilities/run_io.h"

#include <span>

#include "textrecords/list_output.h"

namespace kestrune {

void say(RunState& run, std::initializer_list<OutItem> items) {
  // The console has no failure of its own.
  (void)list_write(run.console, std::span<const OutItem>(items.begin(), items.size()));
}

void require(RunState& run, IoStatus status, std::string_view file_name) {
  if (ok(status)) return;
  const std::string report = io_error_report(status, file_name);
  if (is_recoverable(status)) {
    run.env.errors << report << '\n';
    return;
  }
  throw RunStop{error_number(status), report};
}

void require(RunState& run, IoStatus status, TextFile& file) {
  require(run, status, file.name());
  if (status == IoStatus::ConversionError) (void)file.close();
}

std::filesystem::path path_in_run(const RunState& run, std::string_view name) {
  return run.env.directory / std::filesystem::path(std::string(trim_blanks(name)));
}

}  // namespace kestrune

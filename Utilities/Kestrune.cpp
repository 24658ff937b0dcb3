// SPDX-License-Identifier: Apache-2.0
// kestrune KEY: merges a provider's hourly values into the year-long hourly
// table named by the configuration file KEY_Kestrune.cfg.
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Utilities/console_output.h"
#include "Utilities/program_info.h"
#include "Utilities/run_sequence.h"
#include "textrecords/io_status.h"
#include "textrecords/os_file.h"

namespace {

// --help and --version: the text, then status 0 only when it got there.
int information(std::string_view option) {
  std::cout << kestrune::kestrune_information(option);
  if (const std::string reason = kestrune::output_failure(std::cout); !reason.empty()) {
    std::cerr << kestrune::io_error_report(kestrune::kestrune_name, kestrune::IoStatus::WriteError, "standard output",
                                           reason)
              << '\n';
    return kestrune::error_number(kestrune::IoStatus::WriteError);
  }
  return 0;
}

// The local date as yyyymmdd.
std::string local_date() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[16];
  const std::size_t n = std::strftime(text, sizeof text, "%Y%m%d", &local);
  return std::string(text, n);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any file is opened: none may take the place of the console.
  kestrune::os::keep_standard_descriptors_open();
  std::ios::sync_with_stdio(false);
  // The console keeps the reason a write to it failed, for the run's end.
  const kestrune::ConsoleOutput console(std::cout);
  // The run writes "\n"; the console gets the system's line end.
  kestrune::os::use_console_line_ends();
  // A file size limit makes a write fail (error 38, "File too large") rather
  // than end the run without a word.
  kestrune::os::ignore_file_size_signal();
  std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const kestrune::KestruneArguments command = kestrune::read_kestrune_arguments(arguments);
  switch (command.action) {
    case kestrune::KestruneArguments::Action::Help:
      return information("--help");
    case kestrune::KestruneArguments::Action::Version:
      return information("--version");
    case kestrune::KestruneArguments::Action::Refuse:
      std::cerr << command.refusal;
      return kestrune::usage_error_status;
    case kestrune::KestruneArguments::Action::Run:
      break;
  }
  std::error_code ec;
  const kestrune::RunEnvironment environment{
      std::filesystem::current_path(ec),
      command.key,
      local_date(),
      std::cout,
      std::cerr,
      command.year,
      command.dry_run,
      command.changes,
      command.revert,
  };
  // The system keeps only the low eight bits: 99999 arrives as 159.
  return kestrune::run_kestrune(environment);
}

// SPDX-License-Identifier: Apache-2.0
// The paths of a run's files: inside its working directory, in the system's
// own separators; the stops and reports of the steps, under the program's
// name.
#include "Utilities/run_io.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Utilities/run_state.h"
#include "Utilities/tests/run_fixture.h"

namespace kestrune::test {
namespace {

using RunPaths = RunFixture;

TEST_F(RunPaths, NamesBecomePathsInTheWorkingDirectoryInTheSystemsSeparators) {
  struct Case {
    std::string_view name;
    std::vector<std::string_view> parts;
  };
  const Case cases[] = {
      {"debug/missing QV data", {"debug", "missing QV data"}},
      {"  runReport.txt  ", {"runReport.txt"}},
      {"store/2024/table.txt ", {"store", "2024", "table.txt"}},
#ifdef _WIN32
      {"debug\\missing QV data", {"debug", "missing QV data"}},
      {"store/2024\\table.txt", {"store", "2024", "table.txt"}},
#endif
  };
  std::ostringstream console;
  std::ostringstream errors;
  const RunIo io("kestrune", dir_, console, errors);
  for (const auto& c : cases) {
    fs::path expected = dir_;
    for (const auto part : c.parts) expected /= fs::path(std::string(part));
    EXPECT_EQ(path_in_run(io, c.name).native(), expected.native()) << c.name;
  }
  EXPECT_TRUE(path_in_run(io, "   ").empty());
}

#ifdef _WIN32
// The \\?\ form of a Windows path, which paths longer than 260 characters
// need, takes "\" alone between the parts of a name: the missing-data
// file "debug/missing QV data" is found only in native separators.
TEST_F(RunPaths, ARunInALongFormWorkingDirectoryFindsAndWritesItsFiles) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\r\n2024-01-01 01:00 12.5\r\n");
  std::ostringstream console;
  std::ostringstream errors;
  const fs::path long_form = L"\\\\?\\" + fs::absolute(dir_).make_preferred().wstring();
  const RunEnvironment environment{long_form, std::string("2024"), "20240119", console, errors};

  EXPECT_EQ(run_kestrune(environment), 0);

  EXPECT_EQ(errors.str(), "");
  EXPECT_TRUE(console.str().ends_with(" Kestrune.exe - normal ending\n")) << console.str();
  EXPECT_EQ(read("runReport.txt"), started + ended);
  EXPECT_FALSE(file_lines("debug/missing QV data").empty());
  EXPECT_EQ(file_lines("table_2024.txt").size(), 8785U);
}
#endif

// The stops that are no I/O error carry their own status, never 0.
struct StopCase {
  const char* what;
  std::function<void()> stop;
  std::int32_t status;
  std::string message;
};

TEST(RunStops, NoStopEndsWithStatus0) {
  std::ostringstream console;
  std::ostringstream errors;
  const RunIo io("kestrune", "", console, errors);
  const std::vector<StopCase> cases = {
      {"memory", [] { create_or_stop("**Allocation failed for flow**", [] { throw std::bad_alloc(); }); }, 1,
       "**Allocation failed for flow**"},
      {"size beyond an array",
       [] { create_or_stop("**Allocation failed for gname**", [] { throw std::length_error("vector"); }); }, 1,
       "**Allocation failed for gname**"},
      {"open failure", [&io] { stop_after_open_failure(io, "table.txt", "Permission denied", "Program aborted @ 42"); },
       30, "kestrune: error 30: open failure (Permission denied), file table.txt\nProgram aborted @ 42"},
      {"open failure, no stop message", [&io] { stop_after_open_failure(io, "provider.txt", "Is a directory"); }, 30,
       "kestrune: error 30: open failure (Is a directory), file provider.txt"},
      {"data error", [] { stop_on_data_error("kestrune: table.txt is not an hourly table file"); }, 65,
       "kestrune: table.txt is not an hourly table file"},
  };
  for (const auto& c : cases) {
    try {
      c.stop();
      ADD_FAILURE() << c.what << ": no stop";
    } catch (const RunStop& s) {
      EXPECT_EQ(s.exit_status, c.status) << c.what;
      EXPECT_EQ(s.message, c.message) << c.what;
    }
  }
}

// The reports of the steps the summary shares with the run (the
// configuration's read) go out under the name of the program RunIo is
// given: on the error stream when the run goes on, in the stop otherwise.
TEST(RunStops, ReportsNameTheProgramTheRunIoIsGiven) {
  for (const std::string_view program : {"kestrune", "kestrune-summary"}) {
    std::ostringstream console;
    std::ostringstream errors;
    RunIo io(program, "", console, errors);
    require(io, IoStatus::ConversionError, "2024_Kestrune.cfg");
    EXPECT_EQ(errors.str(), std::string(program) + ": error 64: input conversion error, file 2024_Kestrune.cfg\n");
    try {
      require(io, IoStatus::EndOfFile, "2024_Kestrune.cfg");
      ADD_FAILURE() << program << ": no stop";
    } catch (const RunStop& s) {
      EXPECT_EQ(s.exit_status, 24) << program;
      EXPECT_EQ(s.message, std::string(program) + ": error 24: end of file during read, file 2024_Kestrune.cfg");
    }
    try {
      stop_after_open_failure(io, "table.txt", "Permission denied");
      ADD_FAILURE() << program << ": no stop";
    } catch (const RunStop& s) {
      EXPECT_EQ(s.message, std::string(program) + ": error 30: open failure (Permission denied), file table.txt");
    }
  }
}

}  // namespace
}  // namespace kestrune::test

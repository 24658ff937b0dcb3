// The paths of a run's files: inside its working directory, in the system's
// own separators.
#include "Utilities/run_io.h"

#include <gtest/gtest.h>

#include <sstream>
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
  const RunIo io(dir_, console, errors);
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

}  // namespace
}  // namespace kestrune::test

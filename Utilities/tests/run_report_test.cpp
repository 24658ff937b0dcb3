// SPDX-License-Identifier: Apache-2.0
// The run report and the missing-data file: where the start line goes, and
// the runs that end because either file cannot be opened.
#include "Utilities/run_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "Utilities/tests/run_fixture.h"

namespace kestrune::test {
namespace {

using RunReport = RunFixture;

TEST_F(RunReport, NoDebugDirectoryEndsTheRunWithError30AfterTheStartLine) {
  write_configuration();
  fs::remove(at("debug"));
  const RunOutcome outcome = run();
  EXPECT_EQ(outcome.console, " \n");
  EXPECT_EQ(outcome.errors,
            "kestrune: error 30: open failure (No such file or directory), file debug/missing QV data: the directory "
            "debug must exist in the working directory (mkdir debug)\n");
  EXPECT_EQ(outcome.status, 30);
  EXPECT_EQ(read("runReport.txt"), started);
  EXPECT_FALSE(fs::exists(at("debug")));  // not created by the run
}

TEST_F(RunReport, ReportThatIsADirectoryEndsTheRunWithError30) {
  write_configuration();
  fs::create_directory(at("runReport.txt"));
  const RunOutcome outcome = run();
  EXPECT_EQ(outcome.console, " \n");
  EXPECT_EQ(outcome.errors, "kestrune: error 30: open failure (Is a directory), file runReport.txt\n");
  EXPECT_EQ(outcome.status, 30);
  EXPECT_FALSE(fs::exists(at("debug/missing QV data")));
}

struct EarlierReport {
  std::string name;
  std::optional<std::string> before;  // the report's bytes before the run; none: no file
  std::string after;
};

void PrintTo(const EarlierReport& c, std::ostream* os) { *os << c.name; }

class RunReportStartLine : public RunFixture, public ::testing::WithParamInterface<EarlierReport> {};

// The run stops at its first configuration read, after the start line only.
TEST_P(RunReportStartLine, FollowsTheLastLineOfTheReport) {
  const EarlierReport& c = GetParam();
  if (c.before) write("runReport.txt", *c.before);
  const RunOutcome outcome = run();
  EXPECT_EQ(outcome.status, 29);
  EXPECT_EQ(read("runReport.txt"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, RunReportStartLine,
    ::testing::Values(EarlierReport{"Missing", std::nullopt, started}, EarlierReport{"Empty", std::string(""), started},
                      EarlierReport{"OneLine", std::string(" old run\r\n"), " old run\r\n" + started},
                      EarlierReport{"LineFeedsOnly", std::string("a\nb, c / d\n"), "a\nb, c / d\n" + started},
                      EarlierReport{"EndsInBlankLines", std::string(" old\r\n\r\n   \r\n"),
                                    " old\r\n\r\n   \r\n" + started},
                      EarlierReport{"LastLineUnended", std::string(" old"), " old\r\n" + started}),
    [](const ::testing::TestParamInfo<EarlierReport>& p) { return p.param.name; });

}  // namespace
}  // namespace kestrune::test

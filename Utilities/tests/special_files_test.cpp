// SPDX-License-Identifier: Apache-2.0
// Files that are not what a run expects: FIFOs, devices and directories
// where a file is named, blank file names, and failures no step foresees.
// A run never waits on such a file, never replaces one, and ends the way it
// ends for a file that cannot be opened.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <streambuf>
#include <string>

#include "Utilities/run_locks.h"
#include "Utilities/run_sequence.h"
#include "Utilities/tests/run_fixture.h"

namespace kestrune::test {
namespace {

enum class Kind { Fifo, Zero, Urandom, Directory };

struct SpecialCase {
  const char* name;
  Kind kind;
};

class SpecialFiles : public RunFixture, public ::testing::WithParamInterface<SpecialCase> {
 protected:
  // Makes the special file and returns the name a configuration gives it.
  std::string make(std::string_view name) {
    switch (GetParam().kind) {
#ifndef _WIN32
      case Kind::Fifo:
        EXPECT_EQ(::mkfifo(at(name).c_str(), 0600), 0);
        return std::string(name);
#else
      case Kind::Fifo:
        break;
#endif
      case Kind::Zero:
        return "/dev/zero";
      case Kind::Urandom:
        return "/dev/urandom";
      case Kind::Directory:
        fs::create_directory(at(name));
        return std::string(name);
    }
    return {};
  }

  RunOutcome timed_run() {
    const auto start = std::chrono::steady_clock::now();
    RunOutcome outcome = run();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // A table in /dev has its directory locked like any other, and a run of
    // another test in /dev at the same moment makes this one wait a moment
    // and say so: that line is the lock at work, not the case's outcome.
    const std::string waiting = std::string(waiting_text) + "/dev\n";
    if (const auto at = outcome.errors.find(waiting); at != std::string::npos) outcome.errors.erase(at, waiting.size());
    return outcome;
  }
};

TEST_P(SpecialFiles, AsProviderFileTheRunStopsAsForAFileThatCannotBeOpened) {
  const std::string name = make("provider_hourly.txt");
  write("2024_Kestrune.cfg", configuration(name));
  const RunOutcome outcome = timed_run();
  // The 128-character name takes lines of its own after the text.
  EXPECT_NE(outcome.console.find("\n Problems opening \n " + left(name, 79) + "\n"), std::string::npos)
      << outcome.console;
  EXPECT_FALSE(outcome.console.ends_with(" Kestrune.exe - normal ending\n"));
  const std::string reason = GetParam().kind == Kind::Directory ? "Is a directory" : "not a regular file";
  EXPECT_EQ(outcome.errors, "kestrune: error 30: open failure (" + reason + "), file " + name + "\n");
  EXPECT_EQ(outcome.status, 30);
}

TEST_P(SpecialFiles, AsTableFileTheRunStopsAndNothingIsReplaced) {
  const std::string name = make("table_2024.txt");
  write("2024_Kestrune.cfg", configuration("provider_hourly.txt", name));
  write("provider_hourly.txt", "RIV1\n2024-01-01 01:00 5\n");
  const RunOutcome outcome = timed_run();
  EXPECT_TRUE(outcome.console.ends_with(" Problems opening :" + left(name, 40) + "\n")) << outcome.console;
  const std::string reason = GetParam().kind == Kind::Directory ? "Is a directory" : "not a regular file";
  EXPECT_EQ(outcome.errors,
            "kestrune: error 30: open failure (" + reason + "), file " + name + "\nProgram aborted @ 42\n");
  EXPECT_EQ(outcome.status, 30);
  if (GetParam().kind == Kind::Fifo) {
    EXPECT_TRUE(fs::is_fifo(at(name)));
  }
  if (GetParam().kind == Kind::Directory) {
    EXPECT_TRUE(fs::is_directory(at(name)));
  }
}

TEST_P(SpecialFiles, AsRunReportTheRunEndsWithError30) {
  if (GetParam().kind == Kind::Zero || GetParam().kind == Kind::Urandom) {
    fs::create_symlink(GetParam().kind == Kind::Zero ? "/dev/zero" : "/dev/urandom", at("runReport.txt"));
  } else {
    (void)make("runReport.txt");
  }
  write_configuration();
  const RunOutcome outcome = timed_run();
  EXPECT_EQ(outcome.console, " \n");
  const std::string reason = GetParam().kind == Kind::Directory ? "Is a directory" : "not a regular file";
  EXPECT_EQ(outcome.errors, "kestrune: error 30: open failure (" + reason + "), file runReport.txt\n");
  EXPECT_EQ(outcome.status, 30);
}

// Windows has no FIFOs and no /dev; its devices (NUL) are refused by the
// file layer (text_file_test.cpp).
#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFiles, ::testing::Values(SpecialCase{"Directory", Kind::Directory}),
                         [](const ::testing::TestParamInfo<SpecialCase>& p) { return std::string(p.param.name); });
#else
INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFiles,
                         ::testing::Values(SpecialCase{"Fifo", Kind::Fifo}, SpecialCase{"DevZero", Kind::Zero},
                                           SpecialCase{"DevUrandom", Kind::Urandom},
                                           SpecialCase{"Directory", Kind::Directory}),
                         [](const ::testing::TestParamInfo<SpecialCase>& p) { return std::string(p.param.name); });
#endif

using BlankNames = RunFixture;

TEST_F(BlankNames, ABlankProviderFileNameIsAMissingProviderFile) {
  write_configuration();
  write("2024_Kestrune.cfg", configuration(""));
  const RunOutcome outcome = run();
  EXPECT_TRUE(outcome.console.ends_with(" Input file: " + blanks(60) + "\n  input file #           0  not found\n"))
      << outcome.console;
  EXPECT_EQ(outcome.errors,
            "kestrune: line 2 of 2024_Kestrune.cfg names no provider file (characters 13 to 72 are blank): put the "
            "provider file's name there\n99999\n");
  EXPECT_EQ(outcome.status, 99999);
}

TEST_F(BlankNames, ABlankTableFileNameIsATableThatCannotBeCreated) {
  write("2024_Kestrune.cfg", configuration("provider_hourly.txt", ""));
  write("provider_hourly.txt", "RIV1\n");
  const RunOutcome outcome = run();
  EXPECT_TRUE(outcome.console.ends_with(" Problems opening :" + blanks(50) + "\n")) << outcome.console;
  EXPECT_EQ(outcome.errors,
            "kestrune: error 30: open failure (No such file or directory), file \nProgram aborted @ 42\n");
  EXPECT_EQ(outcome.status, 30);
  EXPECT_EQ(directory_names(),
            (std::set<std::string>{"2024_Kestrune.cfg", "debug", "provider_hourly.txt", "runReport.txt"}));
}

// A console that fails after a given number of characters, the way a stream
// set to throw on failure does.
class FailingBuffer : public std::streambuf {
 public:
  explicit FailingBuffer(std::size_t room) : room_(room) {}

 protected:
  int_type overflow(int_type c) override {
    if (room_ == 0) throw std::runtime_error("console gone");
    --room_;
    return c;
  }

 private:
  std::size_t room_;
};

using UnforeseenFailures = RunFixture;

TEST_F(UnforeseenFailures, EndTheRunWithOneLineAndLeaveTheTableAsItWas) {
  write_configuration();
  write("provider_hourly.txt", "RIV1\n2024-01-01 01:00 5\n");
  const std::string old_table = file_text(placeholder_table(8784));
  write("table_2024.txt", old_table);
  FailingBuffer buffer(400);
  std::ostream console(&buffer);
  console.exceptions(std::ios::badbit);
  std::ostringstream errors;
  const RunEnvironment environment{dir_, std::string("2024"), "20240119", console, errors};

  const std::int32_t status = run_kestrune(environment);

  EXPECT_EQ(errors.str(), "kestrune: error: console gone\n");
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(read("table_2024.txt") == old_table);
}

}  // namespace
}  // namespace kestrune::test

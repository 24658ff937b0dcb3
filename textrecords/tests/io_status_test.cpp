// SPDX-License-Identifier: Apache-2.0
#include "textrecords/io_status.h"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// Fixes the exact wording of the error report and which statuses let a run go on. io_error_report
// joins the program's name, the error number, the message and the file; a system reason, if given,
// goes in parentheses after the message, except for FileNotFound. Whole lines are compared, so a
// change to a number or a word fails here.
TEST(IoStatus, ReportLinesNameTheNumberTheMessageAndTheFile) {
  struct Case {
    IoStatus status;
    std::string_view file;
    std::string_view line;
  };
  const Case cases[] = {
      {IoStatus::EndOfFile, "2024_Kestrune.cfg", "kestrune: error 24: end of file during read, file 2024_Kestrune.cfg"},
      {IoStatus::FileNotFound, "0_Kestrune.cfg", "kestrune: error 29: file not found, file 0_Kestrune.cfg"},
      {IoStatus::OpenFailure, "debug/missing QV data", "kestrune: error 30: open failure, file debug/missing QV data"},
      {IoStatus::SyntaxError, "x.cfg", "kestrune: error 59: syntax error in free-format record, file x.cfg"},
      {IoStatus::ConversionError, internal_read_name, "kestrune: error 64: input conversion error, file internal read"},
      {IoStatus::RepeatCountError, "t", "kestrune: error 68: variable format expression value error, file t"},
  };
  // No reason is passed here, so the lines have no parentheses.
  for (const auto& c : cases) EXPECT_EQ(io_error_report("kestrune", c.status, c.file), c.line);
}

TEST(IoStatus, TheSystemsReasonFollowsTheMessage) {
  EXPECT_EQ(io_error_report("kestrune", IoStatus::WriteError, "table.txt", "No space left on device"),
            "kestrune: error 38: error during write (No space left on device), file table.txt");
  EXPECT_EQ(io_error_report("kestrune", IoStatus::OpenFailure, "runReport.txt", "not a regular file"),
            "kestrune: error 30: open failure (not a regular file), file runReport.txt");
  EXPECT_EQ(io_error_report("kestrune", IoStatus::FileNotFound, "1_Kestrune.cfg", "No such file or directory"),
            "kestrune: error 29: file not found, file 1_Kestrune.cfg")
      << "the message already says why";
  EXPECT_EQ(io_error_report("kestrune-summary", IoStatus::FileNotFound, "table_2024.txt"),
            "kestrune-summary: error 29: file not found, file table_2024.txt")
      << "the report names the program that reads the file";
}

TEST(IoStatus, OnlyConversionAndRepeatCountErrorsLetTheRunGoOn) {
  EXPECT_TRUE(is_recoverable(IoStatus::ConversionError));
  EXPECT_TRUE(is_recoverable(IoStatus::RepeatCountError));
  // The statuses that must stop a run are listed one by one, so one added to the enum later is not
  // checked until it is put in this list.
  for (IoStatus s : {IoStatus::EndOfFile, IoStatus::SyntaxError, IoStatus::FileNotFound, IoStatus::OpenFailure,
                     IoStatus::WriteError})
    EXPECT_FALSE(is_recoverable(s)) << code(s);
  // The same numbers stand after "error" in the report lines above.
  EXPECT_EQ(error_number(IoStatus::EndOfFile), 24);
  EXPECT_EQ(error_number(IoStatus::SyntaxError), 59);
}

}  // namespace
}  // namespace kestrune

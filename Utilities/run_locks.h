// SPDX-License-Identifier: Apache-2.0
// One run at a time per working directory and per table.
//
// A run locks its working directory before it touches any file, and the
// directory of its table file (when that is another one) before it loads or
// creates the table; it holds both to its end.  A second run says on the
// error stream that it waits, waits, then finds the files the first one
// left: every run's merge lands, and the run report and the missing-data
// file are never written by two runs at once.  A lock that cannot be taken
// (a directory that does not open for reading, a file system without
// locks) ends the run before it touches the files of that directory: no run
// goes on unlocked.  The locks leave nothing behind on disk.
#pragma once

#include <filesystem>
#include <string_view>

#include "Utilities/run_io.h"
#include "textrecords/os_file.h"

namespace kestrune {

// Shown on the error stream, followed by the directory, before a run waits
// for another one's lock.
inline constexpr std::string_view waiting_text = "kestrune: waiting for another run in ";
// The reason given, before the system's, when a directory cannot be locked.
inline constexpr std::string_view cannot_lock_text = "cannot lock the directory: ";

class RunLocks {
 public:
  void lock_working_directory(RunIo& io, const std::filesystem::path& directory);
  // `table` is the table file's path as the run names it; a link is
  // followed to the directory of the file it points at.  A directory that
  // does not exist is not locked: no table can be made there, and the
  // table's own open says so.
  void lock_table_directory(RunIo& io, const std::filesystem::path& table);

 private:
  std::filesystem::path working_directory_;
  os::DirectoryLock working_;
  os::DirectoryLock table_;
};

}  // namespace kestrune

// One run at a time per working directory and per table.
//
// A run locks its working directory before it touches any file, and the
// directory of its table file (when that is another one) before it loads or
// creates the table; it holds both to its end.  A second run waits, then
// finds the files the first one left: every run's merge lands, and the run
// report and the missing-data file are never written by two runs at once.
// The locks leave nothing behind on disk.
#pragma once

#include <filesystem>

#include "textrecords/os_file.h"

namespace kestrune {

class RunLocks {
 public:
  void lock_working_directory(const std::filesystem::path& directory);
  // `table` is the table file's path as the run names it; a link is
  // followed to the directory of the file it points at.
  void lock_table_directory(const std::filesystem::path& table);

 private:
  std::filesystem::path working_directory_;
  os::DirectoryLock working_;
  os::DirectoryLock table_;
};

}  // namespace kestrune

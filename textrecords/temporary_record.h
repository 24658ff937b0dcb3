// SPDX-License-Identifier: Apache-2.0
// The record that proves a temporary file is one a run made.
//
// Before a run writes a word to a temporary file it has just created, it
// writes a record of it beside the file the run's temporaries belong to
// (the table): the temporary's name, device and inode, under the fixed name
// `<table>.kestrune-temporaries`, created exclusively, private and put on
// disk.  The record goes when the temporary goes (renamed or removed, and
// on a signal with it), so a run that ends, however it ends short of
// SIGKILL, leaves neither.  The next run of the table, holding its
// directory's lock, reads a record it finds and removes each file it names
// that is still that file (the same device and inode under the same name,
// a regular file with no other name), then the record.  A file is never
// removed for its name alone; a file under the record's name that is no
// record stays as it is.
#pragma once

#include <filesystem>
#include <string>

#include "textrecords/os_file.h"

namespace kestrune {

class TemporaryRecord {
 public:
  // Where the record of the temporaries that belong to `owner` is kept.
  static std::filesystem::path beside(const std::filesystem::path& owner);

  // Records `temporary` (open as `fd`) at `record`.  False, with nothing
  // made, when there is already a file under that name (a record a dry run
  // may not clear, or a file of someone's) or it cannot be written: the
  // temporary then goes unrecorded, and a run killed outright leaves it.
  static bool make(const std::filesystem::path& record, const std::filesystem::path& temporary, os::Descriptor fd);

  // The text of a record of one temporary file.
  static std::string text(const os::FileIdentity& identity, const std::filesystem::path& temporary);

  // Removes the files the record at `record` proves a run made and left,
  // then the record; returns how many files went.  A record that does not
  // read as one (no record at all, a file of someone's) is left with every
  // file it names.
  static int clear(const std::filesystem::path& record) noexcept;
};

}  // namespace kestrune

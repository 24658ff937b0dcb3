// SPDX-License-Identifier: Apache-2.0
// A file replaced whole, never in place.
//
// The new content goes to a private temporary file created beside the file
// it replaces, under a name no file had.  commit() gives it the old file's
// permission bits (and, where the process may, its owner and group), then
// its extended attributes and access control list where the file system has
// them, puts it on disk and renames it over the old file in one step.  Until then the old
// file is untouched; a failure, an exception or an interrupt removes the
// temporary file, so the old file stays as it was and nothing is left over.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "textrecords/io_status.h"
#include "textrecords/os_file.h"
#include "textrecords/text_file.h"

namespace kestrune {

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();

  // Starts the replacement of `target`.  A link is followed: the file it
  // points at is the one replaced, and the link stays; a link that leads
  // nowhere (to nothing, or round in a loop) is refused.  An existing
  // target must be a regular file that opens for writing.  OpenFailure when
  // the target or the temporary file cannot be opened.  The temporary file
  // is recorded (TemporaryRecord) beside `owner`, the file whose next run
  // clears up after a run killed outright (the target itself when none is
  // given), before anything is written to it.
  IoStatus create(const std::filesystem::path& target, std::string_view display_name,
                  const std::filesystem::path& owner = {});

  // Where the records of the new content go.
  TextFile& records() noexcept { return file_; }

  // Completes the replacement; WriteError when any step fails, and then the
  // old file is as it was.
  IoStatus commit();

  // Removes the temporary files earlier replacements left behind (a
  // process killed while writing one) that the record beside `owner` (the
  // file a link `owner` points at) proves they made and left: those files
  // and nothing else.  Returns how many went.  Only safe while no other
  // process can be replacing a file of `owner`.
  static int remove_leftovers(const std::filesystem::path& owner);

  // Why a link cannot be replaced through: "symbolic link to TARGET, which
  // cannot be followed: " and the system's reason, for a link to nothing or
  // a loop; empty for anything else (a link that leads to a file, a file,
  // nothing at all).
  static std::string unfollowable_link(const std::filesystem::path& path);

  // The system's reason for the last failure.
  std::string reason() const { return reason_.empty() ? file_.reason() : reason_; }

 private:
  void discard() noexcept;
  void forget_record() noexcept;
  static std::filesystem::path followed(const std::filesystem::path& target);

  TextFile file_;
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::filesystem::path record_;  // empty when the temporary went unrecorded
  os::Error error_;
  std::string reason_;
};

}  // namespace kestrune

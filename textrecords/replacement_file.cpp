// SPDX-License-Identifier: Apache-2.0
#include "textrecords/replacement_file.h"

#include <system_error>

#include "textrecords/temporary_record.h"

namespace kestrune {

ReplacementFile::~ReplacementFile() { discard(); }

void ReplacementFile::discard() noexcept {
  if (temporary_.empty()) return;
  (void)file_.close();
  os::remove_file(temporary_);
  forget_record();
  os::stop_removing_on_signal();
  temporary_.clear();
}

void ReplacementFile::forget_record() noexcept {
  if (record_.empty()) return;
  os::remove_file(record_);
  record_.clear();
}

std::string ReplacementFile::unfollowable_link(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) return {};
  (void)std::filesystem::canonical(path, ec);
  if (!ec) return {};
  std::error_code link_ec;
  const std::filesystem::path to = std::filesystem::read_symlink(path, link_ec);
  const std::u8string shown = to.u8string();
  std::string reason = "symbolic link to ";
  reason.append(shown.begin(), shown.end());
  reason += ", which cannot be followed: ";
  reason += ec.message();
  return reason;
}

std::filesystem::path ReplacementFile::followed(const std::filesystem::path& target) {
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) {
    if (std::filesystem::path real = std::filesystem::canonical(target, ec); !ec) return real;
  }
  return target;
}

int ReplacementFile::remove_leftovers(const std::filesystem::path& owner) {
  if (owner.empty()) return 0;
  return TemporaryRecord::clear(TemporaryRecord::beside(followed(owner)));
}

IoStatus ReplacementFile::create(const std::filesystem::path& target, std::string_view display_name,
                                 const std::filesystem::path& owner) {
  discard();
  error_ = {};
  reason_.clear();
  // Replacing a link to nothing would put a file where the link was, and
  // every later run would write that file instead of the one meant.
  if (std::string link = unfollowable_link(target); !link.empty()) {
    reason_ = std::move(link);
    return IoStatus::OpenFailure;
  }
  target_ = followed(target);
  std::error_code ec;
  if (std::filesystem::exists(target_, ec)) {
    // The old file must be one this run could have written in place.
    TextFile check;
    if (!ok(check.open(target_, OpenMode::ReadWrite))) {
      reason_ = check.reason();
      return IoStatus::OpenFailure;
    }
  }
  const os::Descriptor fd = os::create_guarded_temporary_beside(target_, temporary_, error_);
  if (fd == os::no_descriptor) {
    reason_ = error_.reason();
    return IoStatus::OpenFailure;
  }
  // Recorded before a word is written to it: a run killed from here on
  // leaves a file the next run can prove is a temporary.
  const std::filesystem::path record = TemporaryRecord::beside(owner.empty() ? target_ : followed(owner));
  if (TemporaryRecord::make(record, temporary_, fd)) record_ = record;
  file_.adopt(fd, display_name);
  return IoStatus::Ok;
}

IoStatus ReplacementFile::commit() {
  if (temporary_.empty()) return IoStatus::WriteError;
  os::take_attributes(file_.descriptor(), os::attributes_of(target_));
  // The access control list last: it holds the group bits the mode just set.
  os::take_extended_attributes(file_.descriptor(), target_);
  IoStatus s = file_.sync();  // the content is on disk before it takes the old file's name
  if (ok(s)) s = file_.close();
  if (ok(s) && !os::replace(temporary_, target_, error_)) {
    reason_ = error_.reason();
    s = IoStatus::WriteError;
  }
  if (!ok(s)) {
    discard();
    return s;
  }
  // The temporary's name is gone with the rename: the record names nothing.
  forget_record();
  os::stop_removing_on_signal();
  temporary_.clear();
  os::sync_directory(target_.parent_path());
  return IoStatus::Ok;
}

}  // namespace kestrune

#include "textrecords/replacement_file.h"

#include <system_error>

namespace kestrune {

ReplacementFile::~ReplacementFile() { discard(); }

void ReplacementFile::discard() noexcept {
  if (temporary_.empty()) return;
  (void)file_.close();
  os::remove_file(temporary_);
  os::stop_removing_on_signal();
  temporary_.clear();
}

std::filesystem::path ReplacementFile::followed(const std::filesystem::path& target) {
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) {
    if (std::filesystem::path real = std::filesystem::canonical(target, ec); !ec) return real;
  }
  return target;
}

void ReplacementFile::remove_leftovers(const std::filesystem::path& target) {
  if (target.empty()) return;
  os::remove_temporaries_of(followed(target));
}

IoStatus ReplacementFile::create(const std::filesystem::path& target, std::string_view display_name) {
  discard();
  error_ = {};
  reason_.clear();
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
  os::stop_removing_on_signal();
  temporary_.clear();
  os::sync_directory(target_.parent_path());
  return IoStatus::Ok;
}

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
#include "Utilities/run_locks.h"

#include <string>
#include <system_error>

namespace kestrune {
namespace {

std::string shown(const std::filesystem::path& directory) {
  return directory.empty() ? std::string(".") : directory.string();
}

// Ends the run with the I/O error report of an open failure of the
// directory, giving why it cannot be locked.
[[noreturn]] void cannot_lock(const RunIo& io, const std::filesystem::path& directory, const os::Error& error) {
  const std::string reason = std::string(cannot_lock_text) + error.reason();
  throw RunStop{error_number(IoStatus::OpenFailure),
                io_error_report(io.program, IoStatus::OpenFailure, shown(directory), reason)};
}

// Takes the lock of an open directory: at once when no other run holds it,
// otherwise after saying so on the error stream and waiting.
void take(RunIo& io, os::DirectoryLock& lock, const std::filesystem::path& directory) {
  if (lock.lock(false)) return;
  if (lock.error()) cannot_lock(io, directory, lock.error());
  io.errors << waiting_text << shown(directory) << '\n';
  io.errors.flush();
  if (!lock.lock(true)) cannot_lock(io, directory, lock.error());
}

void open_or_stop(const RunIo& io, os::DirectoryLock& lock, const std::filesystem::path& directory) {
  if (!lock.open(directory)) cannot_lock(io, directory, lock.error());
}

}  // namespace

void RunLocks::lock_working_directory(RunIo& io, const std::filesystem::path& directory) {
  working_directory_ = directory;
  open_or_stop(io, working_, directory);
  take(io, working_, directory);
}

void RunLocks::lock_table_directory(RunIo& io, const std::filesystem::path& table) {
  if (table.empty()) return;
  std::error_code ec;
  std::filesystem::path file = table;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) {
    if (std::filesystem::path real = std::filesystem::canonical(file, ec); !ec) file = std::move(real);
  }
  const std::filesystem::path directory = file.parent_path();
  if (!table_.open(directory)) {
    if (table_.error().file_missing()) return;
    cannot_lock(io, directory, table_.error());
  }
  if (working_.is_open() && table_.same_directory(working_)) {
    table_.release();
    return;
  }
  if (table_.lock(false)) return;
  if (table_.error()) cannot_lock(io, directory, table_.error());
  // Held by another run.  Every run takes the two locks in the same order,
  // so two runs whose working and table directories cross cannot wait for
  // each other for ever: when the table's directory comes first, the working
  // directory's lock is let go and both are taken again in that order.
  if (working_.is_open() && table_.comes_before(working_)) {
    working_.release();
    take(io, table_, directory);
    open_or_stop(io, working_, working_directory_);
    take(io, working_, working_directory_);
    return;
  }
  take(io, table_, directory);
}

}  // namespace kestrune

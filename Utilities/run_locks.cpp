#include "Utilities/run_locks.h"

#include <system_error>

namespace kestrune {

void RunLocks::lock_working_directory(const std::filesystem::path& directory) {
  // A directory that cannot be opened cannot be locked either; the run then
  // goes on as it would have, and its first file shows the failure.
  working_directory_ = directory;
  if (working_.open(directory)) (void)working_.lock(true);
}

void RunLocks::lock_table_directory(const std::filesystem::path& table) {
  if (table.empty()) return;
  std::error_code ec;
  std::filesystem::path file = table;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) {
    if (std::filesystem::path real = std::filesystem::canonical(file, ec); !ec) file = std::move(real);
  }
  if (!table_.open(file.parent_path())) return;
  if (working_.is_open() && table_.same_directory(working_)) {
    table_.release();
    return;
  }
  if (table_.lock(false)) return;
  // Held by another run.  Every run takes the two locks in the same order,
  // so two runs whose working and table directories cross cannot wait for
  // each other for ever: when the table's directory comes first, the working
  // directory's lock is let go and both are taken again in that order.
  if (working_.is_open() && table_.comes_before(working_)) {
    working_.release();
    (void)table_.lock(true);
    if (working_.open(working_directory_)) (void)working_.lock(true);
    return;
  }
  (void)table_.lock(true);
}

}  // namespace kestrune

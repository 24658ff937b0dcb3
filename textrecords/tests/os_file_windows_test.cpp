// SPDX-License-Identifier: Apache-2.0
// The Windows side of the system calls where it has behaviour of its own:
// the named-mutex directory lock, the replacement through MoveFileExW, a
// temporary file that an interrupt may remove while it is open, reads at an
// offset, the attributes a replaced file keeps, and devices refused.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "textrecords/os_file.h"
#include "textrecords/replacement_file.h"
#include "textrecords/tests/scratch_directory.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;

using WindowsFiles = test::ScratchDirectory;

TEST_F(WindowsFiles, TheOldFileStaysWholeUntilTheCommitAndTakesTheNewContentThen) {
  const fs::path target = dir_ / "table.txt";
  put(target, "old\r\n");
  ReplacementFile file;
  ASSERT_EQ(file.create(target, "table.txt"), IoStatus::Ok);
  std::string temporary;
  for (const std::string& name : names()) {
    if (name != "table.txt" && name != "table.txt.kestrune-temporaries") temporary = name;
  }
  ASSERT_EQ(names().size(), 3U) << "the old file, its temporary and the record of it";
  EXPECT_EQ(temporary.size(), std::string("table.txt.kestrune-").size() + 6) << temporary;
  EXPECT_EQ(temporary.rfind("table.txt.kestrune-", 0), 0U) << temporary;
  ASSERT_EQ(file.records().write_record("new"), IoStatus::Ok);
  ASSERT_EQ(file.records().sync(), IoStatus::Ok);
  EXPECT_EQ(get(target), "old\r\n");
  ASSERT_EQ(file.commit(), IoStatus::Ok);
  EXPECT_EQ(get(target), "new\r\n");
  EXPECT_EQ(names(), std::set<std::string>{"table.txt"});
}

TEST_F(WindowsFiles, AnOldFileThatAnotherProgramHoldsOpenStaysAndTheTemporaryGoes) {
  // A reader that does not let others delete the file (as most programs
  // open files here) keeps MoveFileExW from replacing it: a write error.
  const fs::path target = dir_ / "table.txt";
  put(target, "old\r\n");
  const HANDLE reader = ::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ReplacementFile file;
  ASSERT_EQ(file.create(target, "table.txt"), IoStatus::Ok);
  ASSERT_EQ(file.records().write_record("new"), IoStatus::Ok);
  EXPECT_EQ(file.commit(), IoStatus::WriteError);
  EXPECT_FALSE(file.reason().empty());
  ::CloseHandle(reader);
  EXPECT_EQ(get(target), "old\r\n");
  EXPECT_EQ(names(), std::set<std::string>{"table.txt"});
}

TEST_F(WindowsFiles, TwoTemporariesBesideOneFileNeverShareAName) {
  const fs::path target = dir_ / "table.txt";
  fs::path first;
  fs::path second;
  os::Error error;
  const os::Descriptor a = os::create_guarded_temporary_beside(target, first, error);
  ASSERT_NE(a, os::no_descriptor) << error.reason();
  const os::Descriptor b = os::create_guarded_temporary_beside(target, second, error);
  os::stop_removing_on_signal();
  ASSERT_NE(b, os::no_descriptor) << error.reason();
  EXPECT_NE(first, second);
  EXPECT_TRUE(os::close(a, error));
  EXPECT_TRUE(os::close(b, error));
  os::remove_file(first);
  os::remove_file(second);
  EXPECT_TRUE(names().empty());
}

TEST_F(WindowsFiles, ATemporaryFileCanBeRemovedWhileItIsStillOpen) {
  // What the Ctrl-C handler does while the run still writes the file: the
  // file goes once its handle is closed.
  fs::path created;
  os::Error error;
  const os::Descriptor fd = os::create_guarded_temporary_beside(dir_ / "table.txt", created, error);
  os::stop_removing_on_signal();
  ASSERT_NE(fd, os::no_descriptor) << error.reason();
  ASSERT_TRUE(os::write_all(fd, "half\r\n", 6, error));
  os::remove_file(created);
  EXPECT_TRUE(os::close(fd, error));
  EXPECT_TRUE(names().empty());
}

TEST_F(WindowsFiles, AHiddenOrSystemOldFileStaysSo) {
  for (const DWORD attributes : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM}}) {
    const fs::path target = dir_ / "table.txt";
    put(target, "old\r\n");
    ASSERT_NE(::SetFileAttributesW(target.c_str(), attributes), 0);
    if ((::GetFileAttributesW(target.c_str()) & attributes) == 0) {
      GTEST_SKIP() << "the file system keeps no attribute " << attributes;
    }
    ReplacementFile file;
    ASSERT_EQ(file.create(target, "table.txt"), IoStatus::Ok);
    ASSERT_EQ(file.commit(), IoStatus::Ok);
    EXPECT_NE(::GetFileAttributesW(target.c_str()) & attributes, 0U) << attributes;
    ASSERT_NE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL), 0);
    fs::remove(target);
  }
}

TEST_F(WindowsFiles, AReadAtAnOffsetLeavesThePositionOfTheNextRead) {
  put(dir_ / "f.txt", "0123456789");
  os::Error error;
  const os::Descriptor fd = os::open_regular(dir_ / "f.txt", os::Access::Read, error);
  ASSERT_NE(fd, os::no_descriptor) << error.reason();
  char buffer[4] = {};
  ASSERT_EQ(os::read_some(fd, buffer, 2, error), 2);
  ASSERT_EQ(os::read_at(fd, 9, buffer, 1, error), 1);
  EXPECT_EQ(buffer[0], '9');
  EXPECT_EQ(os::read_at(fd, 10, buffer, 1, error), 0) << "past the end";
  ASSERT_EQ(os::read_some(fd, buffer, 3, error), 3);
  EXPECT_EQ(std::string(buffer, 3), "234");
  EXPECT_EQ(os::size_of(fd), 10);
  EXPECT_TRUE(os::close(fd, error));
}

TEST_F(WindowsFiles, ATemporaryFileIsNeverADevice) {
  // NUL with any extension names the null device on many Windows versions.
  fs::path created;
  os::Error error;
  const os::Descriptor fd = os::create_guarded_temporary_beside(dir_ / "NUL", created, error);
  os::stop_removing_on_signal();
  if (fd != os::no_descriptor) {
    EXPECT_EQ(::GetFileType(reinterpret_cast<HANDLE>(fd)), DWORD{FILE_TYPE_DISK}) << created;
    EXPECT_TRUE(os::close(fd, error));
    os::remove_file(created);
  } else {
    EXPECT_TRUE(error.not_regular) << error.reason();
  }
}

TEST_F(WindowsFiles, ReasonsReadAsOnPosix) {
  struct Case {
    DWORD code;
    std::string reason;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, "No such file or directory"}, {ERROR_PATH_NOT_FOUND, "No such file or directory"},
      {ERROR_ACCESS_DENIED, "Permission denied"},          {ERROR_DISK_FULL, "No space left on device"},
      {ERROR_HANDLE_DISK_FULL, "No space left on device"},
  };
  for (const auto& c : cases) {
    os::Error error;
    error.number = static_cast<int>(c.code);
    EXPECT_EQ(error.reason(), c.reason) << c.code;
  }
  os::Error missing;
  EXPECT_EQ(os::open_regular(dir_ / "no_such_dir" / "f.txt", os::Access::ReadWrite, missing), os::no_descriptor);
  EXPECT_TRUE(missing.file_missing());
  EXPECT_EQ(missing.reason(), "No such file or directory");
}

// A lock taken on a thread of its own, held until `release` is set; the
// lock of a directory belongs to the thread that took it.
struct LockHolder {
  explicit LockHolder(const fs::path& directory) {
    thread = std::thread([this, directory] {
      os::DirectoryLock lock;
      taken.set_value(lock.open(directory) && lock.lock(false));
      if (let_go.get_future().get()) lock.release();
    });
  }
  ~LockHolder() {
    if (thread.joinable()) {
      let_go.set_value(true);
      thread.join();
    }
  }
  std::promise<bool> taken;
  std::promise<bool> let_go;
  std::thread thread;
};

TEST_F(WindowsFiles, ADirectoryLockKeepsOutEveryOtherLockOfTheSameDirectory) {
  fs::create_directory(dir_ / "sub");
  LockHolder holder(dir_);
  ASSERT_TRUE(holder.taken.get_future().get());

  // The same directory under other names: one lock.
  for (const fs::path& name : {dir_, dir_ / "sub" / "..", fs::path(dir_.wstring() + L"\\")}) {
    os::DirectoryLock other;
    ASSERT_TRUE(other.open(name)) << name;
    EXPECT_FALSE(other.lock(false)) << name;
  }
  // Another directory is free.
  os::DirectoryLock sub;
  ASSERT_TRUE(sub.open(dir_ / "sub"));
  EXPECT_TRUE(sub.lock(false));

  // A waiting lock gets the directory once the holder lets it go.
  os::DirectoryLock waiter;
  ASSERT_TRUE(waiter.open(dir_));
  EXPECT_FALSE(waiter.same_directory(sub));
  std::future<bool> waited = std::async(std::launch::async, [&waiter] {
    const bool got = waiter.lock(true);
    waiter.release();  // on the thread that took it
    return got;
  });
  EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  holder.let_go.set_value(true);
  holder.thread.join();
  ASSERT_EQ(waited.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(waited.get());
}

TEST_F(WindowsFiles, ALockWhoseHolderEndedWithoutLettingGoIsFree) {
  // As when a run is killed: the holder's thread ends with the lock taken,
  // and the system lets it go.
  os::DirectoryLock held;
  ASSERT_TRUE(held.open(dir_));
  bool taken = false;
  std::thread([&held, &taken] { taken = held.lock(false); }).join();
  ASSERT_TRUE(taken);
  os::DirectoryLock after;
  ASSERT_TRUE(after.open(dir_));
  EXPECT_TRUE(after.lock(false));
}

TEST_F(WindowsFiles, OnlyADirectoryIsLocked) {
  put(dir_ / "f.txt", "x");
  os::DirectoryLock lock;
  EXPECT_FALSE(lock.open(dir_ / "f.txt"));
  EXPECT_FALSE(lock.open(dir_ / "missing"));
  EXPECT_FALSE(lock.is_open());
}

}  // namespace
}  // namespace kestrune

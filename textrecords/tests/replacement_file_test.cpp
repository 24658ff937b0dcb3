// SPDX-License-Identifier: Apache-2.0
#include "textrecords/replacement_file.h"

#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#endif

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "textrecords/os_file.h"
#include "textrecords/temporary_record.h"
#include "textrecords/tests/scratch_directory.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;

class ReplacementFileTest : public test::ScratchDirectory {
 protected:
  void SetUp() override {
    ScratchDirectory::SetUp();
    target_ = dir_ / "table.txt";
  }

  // The one file in `dir` not among `before` bar its record, the temporary
  // a replacement made there; it carries a temporary's name for `target`,
  // and its record lies beside the target.
  static fs::path made_in(const fs::path& dir, const std::set<std::string>& before, const fs::path& target) {
    fs::path made;
    int count = 0;
    const fs::path record = TemporaryRecord::beside(target.filename());
    EXPECT_TRUE(fs::exists(dir / record)) << "no record of the temporary in " << dir;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (before.count(e.path().filename().string()) != 0 || e.path().filename() == record) continue;
      made = e.path();
      ++count;
    }
    EXPECT_EQ(count, 1) << dir;
    EXPECT_TRUE(os::TemporaryNames::is_one(target, made.filename())) << made;
    return made;
  }
#ifndef _WIN32
  static unsigned mode_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
  }
#endif

  fs::path target_;
};

// Permission bits, FIFOs, links and owners are POSIX matters; the Windows
// side of the same rules is in os_file_windows_test.cpp.
#ifndef _WIN32
TEST_F(ReplacementFileTest, TheOldFileStaysWholeUntilTheCommitAndTakesTheNewContentThen) {
  put(target_, "old\r\n");
  ASSERT_EQ(::chmod(target_.c_str(), 0640), 0);
  ReplacementFile file;
  ASSERT_EQ(file.create(target_, "table.txt"), IoStatus::Ok);
  EXPECT_EQ(mode_of(made_in(dir_, {"table.txt"}, target_)), 0600U) << "private while it is written";
  ASSERT_EQ(file.records().write_record("new"), IoStatus::Ok);
  ASSERT_EQ(file.records().sync(), IoStatus::Ok);
  EXPECT_EQ(get(target_), "old\r\n");
  ASSERT_EQ(file.commit(), IoStatus::Ok);
  EXPECT_EQ(get(target_), "new\r\n");
  EXPECT_EQ(mode_of(target_), 0640U) << "the old file's permission bits";
  EXPECT_EQ(names(), std::set<std::string>{"table.txt"});
}

#endif

TEST_F(ReplacementFileTest, WithoutACommitTheTemporaryFileGoesAndTheOldFileStays) {
  put(target_, "old\r\n");
  {
    ReplacementFile file;
    ASSERT_EQ(file.create(target_, "table.txt"), IoStatus::Ok);
    ASSERT_EQ(file.records().write_record("half"), IoStatus::Ok);
    ASSERT_EQ(file.records().sync(), IoStatus::Ok);
  }
  EXPECT_EQ(get(target_), "old\r\n");
  EXPECT_EQ(names(), std::set<std::string>{"table.txt"});
}

#ifndef _WIN32
TEST_F(ReplacementFileTest, ANewFileGetsTheUsualPermissions) {
  const mode_t mask = ::umask(022);
  ReplacementFile file;
  ASSERT_EQ(file.create(target_, "table.txt"), IoStatus::Ok);
  ASSERT_EQ(file.commit(), IoStatus::Ok);
  ::umask(mask);
  EXPECT_EQ(mode_of(target_), 0644U);
  EXPECT_EQ(get(target_), "");
}

TEST_F(ReplacementFileTest, NothingUnderATemporaryNameIsOpenedFollowedOrReplaced) {
  // Files, links, FIFOs and directories under the names a temporary file had
  // or may have: none is touched, and the replacement still goes through.
  const fs::path outside = dir_ / "outside.txt";
  put(outside, "keep\r\n");
  put(target_, "old\r\n");
  const fs::path old_name = dir_ / "table.txt.kestrune-new";
  fs::create_symlink(outside, old_name);
  fs::create_symlink(dir_ / "nowhere.txt", dir_ / "table.txt.kestrune-AAAAAA");
  fs::create_hard_link(outside, dir_ / "table.txt.kestrune-BBBBBB");
  ASSERT_EQ(::mkfifo((dir_ / "table.txt.kestrune-CCCCCC").c_str(), 0600), 0);
  fs::create_directory(dir_ / "table.txt.kestrune-DDDDDD");
  const std::set<std::string> before = names();

  ReplacementFile file;
  ASSERT_EQ(file.create(target_, "table.txt"), IoStatus::Ok);
  (void)made_in(dir_, before, target_);
  ASSERT_EQ(file.records().write_record("new"), IoStatus::Ok);
  ASSERT_EQ(file.commit(), IoStatus::Ok);

  EXPECT_EQ(get(target_), "new\r\n");
  EXPECT_FALSE(fs::is_symlink(target_));
  EXPECT_EQ(get(outside), "keep\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "nowhere.txt"));
  EXPECT_TRUE(fs::is_symlink(old_name));
  EXPECT_EQ(names(), before);
}

TEST_F(ReplacementFileTest, ALinkedFileIsReplacedWhereItLiesAndTheLinkStays) {
  fs::create_directory(dir_ / "data");
  const fs::path real = dir_ / "data" / "table.txt";
  put(real, "old\r\n");
  fs::create_symlink(real, target_);
  ReplacementFile file;
  ASSERT_EQ(file.create(target_, "table.txt"), IoStatus::Ok);
  (void)made_in(dir_ / "data", {"table.txt"}, target_);
  ASSERT_EQ(file.records().write_record("new"), IoStatus::Ok);
  ASSERT_EQ(file.commit(), IoStatus::Ok);
  EXPECT_TRUE(fs::is_symlink(target_));
  EXPECT_EQ(get(real), "new\r\n");
}

TEST_F(ReplacementFileTest, OnlyARegularFileIsReplaced) {
  ASSERT_EQ(::mkfifo(target_.c_str(), 0600), 0);
  ReplacementFile file;
  EXPECT_EQ(file.create(target_, "table.txt"), IoStatus::OpenFailure);
  EXPECT_EQ(file.reason(), "not a regular file");
  EXPECT_TRUE(fs::is_fifo(target_));
  EXPECT_EQ(names(), std::set<std::string>{"table.txt"});
}

#endif

TEST_F(ReplacementFileTest, ADirectoryThatTakesNoNewFileIsAnOpenFailure) {
  ReplacementFile file;
  EXPECT_EQ(file.create(dir_ / "no_such_dir" / "table.txt", "table.txt"), IoStatus::OpenFailure);
  EXPECT_EQ(file.reason(), "No such file or directory");
}

#ifndef _WIN32
// A termination at any moment of a run that creates and drops temporary
// files, over and over, leaves none behind: there is no moment between the
// creation of a temporary and its guard against the signal.
TEST_F(ReplacementFileTest, ATerminationAtAnyMomentLeavesNoTemporaryFile) {
  put(target_, "old\n");
  std::mt19937 random(12345);
  for (int round = 0; round < 200; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        ReplacementFile file;
        (void)file.create(target_, "table.txt");
      }
    }
    ::usleep(std::uniform_int_distribution<unsigned>(200, 3000)(random));
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "round " << round;
    ASSERT_EQ(names(), (std::set<std::string>{"table.txt"})) << "round " << round;
  }
  EXPECT_EQ(get(target_), "old\n");
}

// Each signal whose default action ends the process removes the temporary
// file of a replacement under way, and the process still ends by that
// signal.  (SIGKILL cannot be caught: the next run clears up after it.)
TEST_F(ReplacementFileTest, EverySignalThatEndsTheProcessRemovesTheTemporaryFile) {
  put(target_, "old\n");
  const int signals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
                         SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGABRT, SIGSEGV, SIGBUS,  SIGTRAP, SIGRTMIN};
  for (const int signal_number : signals) {
    // A signal some other handler already takes (a sanitizer's, for faults)
    // is left to it.
    struct sigaction current {};
    ASSERT_EQ(::sigaction(signal_number, nullptr, &current), 0);
    if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) continue;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit no_core{0, 0};
      (void)::setrlimit(RLIMIT_CORE, &no_core);
      ReplacementFile file;
      if (file.create(target_, "table.txt") != IoStatus::Ok) ::_exit(2);
      (void)file.records().write_record("new");
      (void)!::write(ready[1], "r", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << strsignal(signal_number);
    ::close(ready[0]);
    EXPECT_EQ(names().size(), 3U) << "the temporary file and its record are there while the child writes";
    ASSERT_EQ(::kill(child, signal_number), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << strsignal(signal_number);
    EXPECT_EQ(names(), (std::set<std::string>{"table.txt"})) << strsignal(signal_number);
    for (const auto& name : names()) {
      if (name != "table.txt") fs::remove(dir_ / name);
    }
  }
  EXPECT_EQ(get(target_), "old\n");
}

// A signal the process ignores stays ignored and one it handles keeps its
// handler once a replacement guards its temporary file; the others that end
// the process get the guard's handler.
TEST_F(ReplacementFileTest, IgnoredAndHandledSignalsKeepTheirActions) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction handle {};
    handle.sa_handler = [](int) {};
    if (::sigaction(SIGHUP, &ignore, nullptr) != 0 || ::sigaction(SIGUSR2, &handle, nullptr) != 0) ::_exit(2);
    ReplacementFile file;
    if (file.create(target_, "table.txt") != IoStatus::Ok) ::_exit(3);
    struct sigaction hup {
    }, usr2{}, term{};
    (void)::sigaction(SIGHUP, nullptr, &hup);
    (void)::sigaction(SIGUSR2, nullptr, &usr2);
    (void)::sigaction(SIGTERM, nullptr, &term);
    int wrong = 0;
    if (hup.sa_handler != SIG_IGN) wrong |= 4;
    if (usr2.sa_handler != handle.sa_handler) wrong |= 8;
    if (term.sa_handler == SIG_DFL || term.sa_handler == SIG_IGN) wrong |= 16;
    ::_exit(wrong);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "4: SIGHUP no longer ignored, 8: SIGUSR2 lost its handler, 16: SIGTERM unguarded";
}

#ifndef _WIN32
// A replacement killed outright (SIGKILL) leaves its temporary file and the
// record of it; the next clear-up removes both, and nothing else: no file
// for its name alone, whatever the name.
TEST_F(ReplacementFileTest, TheLeftoverOfAKilledReplacementGoesAndNothingElse) {
  put(target_, "table\n");
  const std::string kept[] = {
      "table.txt",
      "table.txt.kestrune-backup",  // a user's notes
      "table.txt.kestrune-AbC123",  // a temporary's name, made by no run
      "table.txt.kestrune-north1",  // another table
      "table.txt.kestrune-lnk123",  // a link
      "table.txt.kestrune-dir123",  // a directory
  };
  for (const auto& name : kept) {
    if (name == "table.txt.kestrune-dir123") {
      fs::create_directory(dir_ / name);
    } else if (name == "table.txt.kestrune-lnk123") {
      fs::create_symlink("table.txt.kestrune-backup", dir_ / name);
    } else if (name != "table.txt") {
      put(dir_ / name, "keep\n");
    }
  }
  const std::set<std::string> before = names();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ReplacementFile file;
    if (file.create(target_, "table.txt") != IoStatus::Ok) ::_exit(2);
    (void)file.records().write_record("half");
    (void)file.records().sync();
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  const fs::path left = made_in(dir_, before, target_);
  EXPECT_EQ(ReplacementFile::remove_leftovers(target_), 1);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_EQ(names(), before) << "the record goes with the temporary, and nothing else does";
  EXPECT_EQ(ReplacementFile::remove_leftovers(target_), 0);
}

// What a record names is removed only while it is still the file the run
// made: not once another file has taken its name, nor while it has another
// name besides; a file under the record's name that is no record is kept,
// with what it seems to name.
TEST_F(ReplacementFileTest, ARecordRemovesOnlyTheVeryFileItNames) {
  const fs::path record = dir_ / TemporaryRecord::beside("table.txt");
  const fs::path renamed = dir_ / "table.txt.kestrune-AAAAAA";
  const fs::path linked = dir_ / "table.txt.kestrune-BBBBBB";
  const fs::path gone = dir_ / "table.txt.kestrune-CCCCCC";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> after;  // what happens to the temporary once recorded
    bool removed;
  };
  const Case cases[] = {
      {"still the file", [](const fs::path&) {}, true},
      {"another file under its name",
       [&](const fs::path& p) {
         put(dir_ / "new", "a user's file\n");
         fs::rename(dir_ / "new", p);
       },
       false},
      {"another name besides", [&](const fs::path& p) { fs::create_hard_link(p, dir_ / "second name"); }, false},
  };
  for (const Case& c : cases) {
    fs::remove(dir_ / "second name");
    put(gone, "half\n");
    os::Error error;
    const os::Descriptor fd = os::open_regular(gone, os::Access::Read, error);
    ASSERT_NE(fd, os::no_descriptor);
    ASSERT_TRUE(TemporaryRecord::make(record, gone, fd)) << c.what;
    (void)os::close(fd, error);
    c.after(gone);
    EXPECT_EQ(TemporaryRecord::clear(record), c.removed ? 1 : 0) << c.what;
    EXPECT_EQ(fs::exists(gone), !c.removed) << c.what;
    EXPECT_FALSE(fs::exists(record)) << c.what;
  }
  // Not a record: kept, and so is every file it seems to name.
  put(renamed, "keep\n");
  put(linked, "keep\n");
  const std::string not_records[] = {
      "my notes\n",
      "kestrune temporary files\n1 2 3 /nonexistent-and-more\n",  // a name cut short
      "kestrune temporary files\nx y 3 abc\n",
  };
  for (const std::string& text : not_records) {
    put(record, text);
    EXPECT_EQ(TemporaryRecord::clear(record), 0);
    EXPECT_EQ(get(record), text);
  }
  fs::remove(record);
  fs::create_symlink(renamed, record);  // a link under the record's name
  EXPECT_EQ(TemporaryRecord::clear(record), 0);
  EXPECT_TRUE(fs::is_symlink(record));
  EXPECT_EQ(get(renamed), "keep\n");
  EXPECT_EQ(get(linked), "keep\n");
}

// Through a link to the table: the record beside the table is the one read.
TEST_F(ReplacementFileTest, TheRecordOfALinkedTableLiesBesideTheTable) {
  fs::create_directory(dir_ / "data");
  const fs::path real = dir_ / "data" / "table.txt";
  put(real, "old\n");
  fs::create_symlink(real, target_);
  ReplacementFile file;
  ASSERT_EQ(file.create(target_, "table.txt"), IoStatus::Ok);
  EXPECT_TRUE(fs::exists(TemporaryRecord::beside(real)));
  EXPECT_FALSE(fs::exists(TemporaryRecord::beside(target_)));
  ASSERT_EQ(file.commit(), IoStatus::Ok);
  EXPECT_FALSE(fs::exists(TemporaryRecord::beside(real))) << "the record goes with the temporary";
}

// A link that leads nowhere is never replaced: not one to nothing, not a
// loop; a link to a file is written through.
TEST_F(ReplacementFileTest, ALinkToNothingOrALoopIsRefusedAndStays) {
  fs::create_symlink("../share/mnt/table.txt", target_);
  fs::create_symlink("loop_b", dir_ / "loop_a");
  fs::create_symlink("loop_a", dir_ / "loop_b");
  const std::set<std::string> before = names();
  struct Case {
    fs::path link;
    std::string reason;
  };
  const Case cases[] = {
      {target_, "symbolic link to ../share/mnt/table.txt, which cannot be followed: No such file or directory"},
      {dir_ / "loop_a", "symbolic link to loop_b, which cannot be followed: Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplacementFile::unfollowable_link(c.link), c.reason);
    ReplacementFile file;
    EXPECT_EQ(file.create(c.link, "table.txt"), IoStatus::OpenFailure);
    EXPECT_EQ(file.reason(), c.reason);
  }
  EXPECT_EQ(names(), before);
  put(dir_ / "real.txt", "old\n");
  fs::create_symlink("real.txt", dir_ / "good");
  EXPECT_EQ(ReplacementFile::unfollowable_link(dir_ / "good"), "");
  EXPECT_EQ(ReplacementFile::unfollowable_link(dir_ / "real.txt"), "");
  EXPECT_EQ(ReplacementFile::unfollowable_link(dir_ / "absent"), "");
}
#endif

// The rewrite keeps the old file's extended attributes; the access control
// list, which is one of them, is tried by the reliability suite with setfacl.
TEST_F(ReplacementFileTest, ExtendedAttributesAreKept) {
  put(target_, "old\n");
  const std::string value = "kept across the rewrite";
  if (::setxattr(target_.c_str(), "user.kestrune.test", value.data(), value.size(), 0) != 0) {
    GTEST_SKIP() << "no user extended attributes on " << dir_ << ": " << std::strerror(errno);
  }
  ReplacementFile file;
  ASSERT_EQ(file.create(target_, "table.txt"), IoStatus::Ok);
  ASSERT_EQ(file.records().write_record("new"), IoStatus::Ok);
  ASSERT_EQ(file.commit(), IoStatus::Ok);
  char got[64] = {};
  const ssize_t n = ::getxattr(target_.c_str(), "user.kestrune.test", got, sizeof got);
  ASSERT_GE(n, 0) << std::strerror(errno);
  EXPECT_EQ(std::string(got, static_cast<std::size_t>(n)), value);
  EXPECT_EQ(get(target_), "new\r\n");
}

TEST_F(ReplacementFileTest, RootKeepsTheOwnerAndGroupOfTheOldFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  put(target_, "old\r\n");
  ASSERT_EQ(::chown(target_.c_str(), 65534, 65534), 0);
  ReplacementFile file;
  ASSERT_EQ(file.create(target_, "table.txt"), IoStatus::Ok);
  ASSERT_EQ(file.commit(), IoStatus::Ok);
  struct stat st {};
  ASSERT_EQ(::stat(target_.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534U);
  EXPECT_EQ(st.st_gid, 65534U);
}
#endif

}  // namespace
}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// The POSIX side of os_file.h.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <system_error>
#include <vector>

#include "textrecords/os_file.h"

namespace kestrune::os {
namespace {

bool fail(Error& error) {
  error.number = errno;
  return false;
}

bool is_regular(const struct stat& st) { return S_ISREG(st.st_mode); }

void refuse(const struct stat& st, Error& error) {
  if (S_ISDIR(st.st_mode)) {
    error.number = EISDIR;
  } else {
    error.not_regular = true;
  }
}

}  // namespace

std::string Error::reason() const {
  if (not_regular) return "not a regular file";
  if (number == 0) return {};
  return std::generic_category().message(number);
}

bool Error::file_missing() const noexcept { return number == ENOENT; }

Descriptor open_regular(const std::filesystem::path& path, Access access, Error& error) {
  error = {};
  // A FIFO, a device or a directory is refused before it is opened where it
  // can be told by its name, and again after the open in case it was
  // swapped in between.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !is_regular(st)) {
    refuse(st, error);
    return no_descriptor;
  }
  const int flags = (access == Access::Read ? O_RDONLY : O_RDWR | O_CREAT) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  Descriptor fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    (void)fail(error);
    return no_descriptor;
  }
  if (::fstat(fd, &st) != 0) {
    (void)fail(error);
    ::close(fd);
    return no_descriptor;
  }
  if (!is_regular(st)) {
    refuse(st, error);
    ::close(fd);
    return no_descriptor;
  }
  const int status_flags = ::fcntl(fd, F_GETFL);
  if (status_flags < 0 || ::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK) != 0) {
    (void)fail(error);
    ::close(fd);
    return no_descriptor;
  }
  return fd;
}

long long read_some(Descriptor fd, char* data, std::size_t size, Error& error) {
  for (;;) {
    const ssize_t got = ::read(fd, data, size);
    if (got >= 0) return got;
    if (errno != EINTR) {
      (void)fail(error);
      return -1;
    }
  }
}

long long read_at(Descriptor fd, long long offset, char* data, std::size_t size, Error& error) {
  for (;;) {
    const ssize_t got = ::pread(fd, data, size, static_cast<off_t>(offset));
    if (got >= 0) return got;
    if (errno != EINTR) {
      (void)fail(error);
      return -1;
    }
  }
}

long long size_of(Descriptor fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 0) return -1;
  return static_cast<long long>(st.st_size);
}

bool write_all(Descriptor fd, const char* data, std::size_t size, Error& error) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(error);
    if (n == 0) {
      error.number = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool cut_at(Descriptor fd, long long offset, Error& error) {
  if (::ftruncate(fd, static_cast<off_t>(offset)) != 0) return fail(error);
  if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return fail(error);
  return true;
}

bool sync(Descriptor fd, Error& error) { return ::fsync(fd) == 0 || fail(error); }

bool close(Descriptor fd, Error& error) {
  // After EINTR the descriptor is gone all the same on this system.
  return ::close(fd) == 0 || errno == EINTR || fail(error);
}

bool DirectoryLock::open(const std::filesystem::path& directory) {
  release();
  error_ = {};
  const char* name = directory.empty() ? "." : directory.c_str();
  // flock needs a descriptor that opened the directory for reading: one
  // opened only to find it (O_PATH) takes no lock on this system.
  do {
    fd_ = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) return fail(error_);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    (void)fail(error_);
    release();
    return false;
  }
  device_ = static_cast<std::uint64_t>(st.st_dev);
  inode_ = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

bool DirectoryLock::lock(bool wait) {
  error_ = {};
  if (fd_ == no_descriptor) {
    error_.number = EBADF;
    return false;
  }
  for (;;) {
    if (::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return true;
    if (errno == EWOULDBLOCK && !wait) return false;  // held by another process
    if (errno != EINTR) return fail(error_);
  }
}

void DirectoryLock::release() noexcept {
  if (fd_ == no_descriptor) return;
  ::close(fd_);  // closing the last descriptor of the directory drops the lock
  fd_ = no_descriptor;
}

namespace {

FileIdentity identity(const struct stat& st) {
  return {true, S_ISREG(st.st_mode) && st.st_nlink == 1, static_cast<std::uint64_t>(st.st_dev),
          static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

FileIdentity identity_of(Descriptor fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return identity(st);
}

FileIdentity identity_of_name(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  return identity(st);
}

FileAttributes attributes_of(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {true, st.st_uid, st.st_gid, static_cast<std::uint32_t>(st.st_mode & 07777)};
}

namespace {

// A new file beside `target` under a name no file has yet (see
// create_guarded_temporary_beside, its one caller).
Descriptor create_temporary_beside(const std::filesystem::path& target, std::filesystem::path& created, Error& error) {
  error = {};
  TemporaryNames names(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path name = names.next();
    // O_EXCL with O_NOFOLLOW: a file, link, FIFO or directory already there
    // under this name is never opened or followed; another name is tried.
    const Descriptor fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      created = std::move(name);
      return fd;
    }
    if (errno != EEXIST && errno != EINTR && errno != ELOOP) {
      (void)fail(error);
      return no_descriptor;
    }
  }
  error.number = EEXIST;
  return no_descriptor;
}

}  // namespace

void take_attributes(Descriptor fd, const FileAttributes& from) {
  if (!from.known) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);
    return;
  }
  // Only root may give a file away; others may still keep its group.  The
  // mode comes after the owner, whose change clears set-id bits.
  if (::fchown(fd, static_cast<uid_t>(from.owner), static_cast<gid_t>(from.group)) != 0) {
    // When even the group cannot be kept, the file keeps the one it was
    // made with.  (A fortified build insists that the result be taken.)
    const int group_kept = ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(from.group));
    (void)group_kept;
  }
  (void)::fchmod(fd, static_cast<mode_t>(from.mode));
}

bool replace(const std::filesystem::path& from, const std::filesystem::path& to, Error& error) {
  return ::rename(from.c_str(), to.c_str()) == 0 || fail(error);
}

void sync_directory(const std::filesystem::path& directory) {
  const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

void remove_file(const std::filesystem::path& path) noexcept { (void)::unlink(path.c_str()); }

namespace {

// A signal handler reaches only what is global, so the name of the
// temporary file being written is the process's one piece of shared state;
// it is set and cleared only by remove_on_signal and stop_removing_on_signal
// (the saved actions with it).
char pending_name[4096];
volatile std::sig_atomic_t pending = 0;
// The record of that file (create_guarded_record), removed after it.
char pending_record_name[4096];
volatile std::sig_atomic_t pending_record = 0;
std::array<struct sigaction, NSIG> previous_actions{};
std::array<bool, NSIG> installed{};

// Every signal whose default action ends the process, bar SIGKILL, which
// cannot be caught (the next run of the same table removes what it leaves).
// SIGXFSZ is among them for a program that does not ignore it.
constexpr std::array<int, 19> ending_signals = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
};

// The ending signals, with those of this system alone and the real-time
// ones (whose default ends the process too), as a set.
sigset_t guarded_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : ending_signals) sigaddset(&set, s);
#if defined(__linux__)
  sigaddset(&set, SIGSTKFLT);
  sigaddset(&set, SIGIO);
  sigaddset(&set, SIGPWR);
#endif
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
#endif
  return set;
}

extern "C" void remove_and_end(int signal_number) {
  if (pending != 0) ::unlink(pending_name);
  if (pending_record != 0) ::unlink(pending_record_name);
  // End the way the signal would have ended the process: with the action
  // that was there before (the default, normally), which gives the status
  // that tells the signal.  A fault raised by an instruction comes again
  // when the handler returns.
  (void)::sigaction(signal_number, &previous_actions[static_cast<std::size_t>(signal_number)], nullptr);
  ::raise(signal_number);
}

}  // namespace

void remove_on_signal(const std::filesystem::path& path) {
  const std::string& name = path.native();
  if (name.size() >= sizeof pending_name) return;
  std::memcpy(pending_name, name.c_str(), name.size() + 1);
  pending = 1;
  const sigset_t set = guarded_set();
  // One call a signal sets the handler and gives the action before it; the
  // signals are held back meanwhile, so that none meets the handler where
  // that action is put back.
  sigset_t before;
  bool held = false;
  for (int s = 1; s < NSIG; ++s) {
    const auto i = static_cast<std::size_t>(s);
    if (installed[i] || sigismember(&set, s) != 1) continue;
    if (!held) held = ::pthread_sigmask(SIG_BLOCK, &set, &before) == 0;
    struct sigaction action {};
    action.sa_handler = remove_and_end;
    action.sa_mask = set;
    struct sigaction previous {};
    if (::sigaction(s, &action, &previous) != 0) continue;
    // A signal the process ignores (nohup, or SIGXFSZ here) stays ignored;
    // one it already handles is left to its handler.
    if (previous.sa_handler != SIG_DFL || (previous.sa_flags & SA_SIGINFO) != 0) {
      (void)::sigaction(s, &previous, nullptr);
      continue;
    }
    previous_actions[i] = previous;
    installed[i] = true;
  }
  if (held) (void)::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

Descriptor create_guarded_temporary_beside(const std::filesystem::path& target, std::filesystem::path& created,
                                           Error& error) {
  // The guarded signals are held back from the creation until the handler
  // knows the name; one that came meanwhile is delivered when they are let
  // through again, and removes the file.
  const sigset_t held = guarded_set();
  sigset_t previous;
  const bool blocked = ::pthread_sigmask(SIG_BLOCK, &held, &previous) == 0;
  const Descriptor fd = create_temporary_beside(target, created, error);
  if (fd != no_descriptor) remove_on_signal(created);
  if (blocked) (void)::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return fd;
}

bool create_guarded_record(const std::filesystem::path& path, std::string_view content, Error& error) {
  error = {};
  const std::string& name = path.native();
  if (name.size() >= sizeof pending_record_name) {
    error.number = ENAMETOOLONG;
    return false;
  }
  const sigset_t held = guarded_set();
  sigset_t previous;
  const bool blocked = ::pthread_sigmask(SIG_BLOCK, &held, &previous) == 0;
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool made = fd >= 0;
  if (!made) {
    (void)fail(error);
  } else {
    made = write_all(fd, content.data(), content.size(), error) && sync(fd, error);
    if (::close(fd) != 0 && made && errno != EINTR) made = fail(error);
    if (made) {
      std::memcpy(pending_record_name, name.c_str(), name.size() + 1);
      pending_record = 1;
    } else {
      ::unlink(name.c_str());
    }
  }
  if (blocked) (void)::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return made;
}

void stop_removing_on_signal() noexcept {
  for (int s = 1; s < NSIG; ++s) {
    const auto i = static_cast<std::size_t>(s);
    if (installed[i]) (void)::sigaction(s, &previous_actions[i], nullptr);
    installed[i] = false;
  }
  pending = 0;
  pending_record = 0;
}

void ignore_file_size_signal() noexcept { (void)::signal(SIGXFSZ, SIG_IGN); }

void take_extended_attributes(Descriptor fd, const std::filesystem::path& from) noexcept {
#if defined(__linux__)
  try {
    const char* const path = from.c_str();
    const ssize_t listed = ::listxattr(path, nullptr, 0);
    if (listed <= 0) return;
    std::vector<char> names(static_cast<std::size_t>(listed));
    // The list may have grown in between: then nothing is copied.
    const ssize_t length = ::listxattr(path, names.data(), names.size());
    if (length <= 0) return;
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(length); at += std::strlen(names.data() + at) + 1) {
      const char* const name = names.data() + at;
      const ssize_t size = ::getxattr(path, name, nullptr, 0);
      if (size < 0) continue;
      value.resize(static_cast<std::size_t>(size));
      const ssize_t got = ::getxattr(path, name, value.data(), value.size());
      if (got < 0) continue;
      (void)::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(got), 0);
    }
  } catch (const std::bad_alloc&) {
  }
#else
  // No portable interface to extended attributes: the file keeps its mode.
  (void)fd;
  (void)from;
#endif
}

namespace {

std::size_t whole_small_pages(std::size_t bytes) noexcept {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

}  // namespace

void* allocate_pages(std::size_t bytes, bool whole_pages) noexcept {
  if (bytes == 0) return nullptr;
  const std::size_t size = whole_small_pages(bytes);
  if (!whole_pages || size < large_page_size) {
    void* const block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
  }
  // Large pages must start on a 2 MB boundary: map 2 MB more than needed and
  // give back what lies before the boundary and after the block.
  if (size > SIZE_MAX - large_page_size) return nullptr;
  void* const mapped =
      ::mmap(nullptr, size + large_page_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto at = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t start = (at + large_page_size - 1) / large_page_size * large_page_size;
  char* const block = static_cast<char*>(mapped) + (start - at);
  if (start > at) (void)::munmap(mapped, start - at);
  const std::size_t after = large_page_size - (start - at);
  if (after > 0) (void)::munmap(block + size, after);
#ifdef MADV_HUGEPAGE
  // Only the whole 2 MB pages inside the block: the rest stays in small
  // pages, so the block never takes more memory than its own size.  A
  // system without large pages refuses the advice; the block works alike.
  (void)::madvise(block, size / large_page_size * large_page_size, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  // The block will be written through: its pages are taken in one call, at
  // about half the cost of a fault at each first write.  A system without
  // the advice (before Linux 5.14) refuses it, and the pages come at their
  // first writes as before.
  (void)::madvise(block, size, MADV_POPULATE_WRITE);
#endif
  return block;
}

void free_pages(void* block, std::size_t bytes) noexcept {
  if (block != nullptr) (void)::munmap(block, whole_small_pages(bytes));
}

void keep_standard_descriptors_open() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one that was closed.
    const int opened = ::open("/dev/null", O_RDONLY);
    if (opened >= 0 && opened != fd) {
      (void)::dup2(opened, fd);
      ::close(opened);
    }
  }
}

// A POSIX console takes "\n" as the end of a line: the streams stay as they are.
void use_console_line_ends() noexcept {}

}  // namespace kestrune::os

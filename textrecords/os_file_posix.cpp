// The POSIX side of os_file.h.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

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
  const char* name = directory.empty() ? "." : directory.c_str();
  do {
    fd_ = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) return false;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    release();
    return false;
  }
  device_ = static_cast<std::uint64_t>(st.st_dev);
  inode_ = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

bool DirectoryLock::lock(bool wait) {
  if (fd_ == no_descriptor) return false;
  for (;;) {
    if (::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return true;
    if (errno != EINTR) return false;
  }
}

void DirectoryLock::release() noexcept {
  if (fd_ == no_descriptor) return;
  ::close(fd_);  // closing the last descriptor of the directory drops the lock
  fd_ = no_descriptor;
}

FileAttributes attributes_of(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {true, st.st_uid, st.st_gid, static_cast<std::uint32_t>(st.st_mode & 07777)};
}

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
// it is set and cleared only by remove_on_signal and stop_removing_on_signal.
constexpr std::array<int, 3> guarded_signals = {SIGINT, SIGTERM, SIGHUP};
char pending_name[4096];
volatile std::sig_atomic_t pending = 0;
std::array<struct sigaction, 3> previous_actions{};
std::array<bool, 3> installed{};

extern "C" void remove_and_end(int signal_number) {
  if (pending != 0) ::unlink(pending_name);
  // End the way the signal ends a process, with the status that tells it.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

void remove_on_signal(const std::filesystem::path& path) {
  const std::string& name = path.native();
  if (name.size() >= sizeof pending_name) return;
  std::memcpy(pending_name, name.c_str(), name.size() + 1);
  pending = 1;
  for (std::size_t i = 0; i < guarded_signals.size(); ++i) {
    struct sigaction current {};
    installed[i] = false;
    if (::sigaction(guarded_signals[i], nullptr, &current) != 0) continue;
    // A signal the process was started to ignore (nohup) stays ignored.
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_and_end;
    sigemptyset(&action.sa_mask);
    for (const int s : guarded_signals) sigaddset(&action.sa_mask, s);
    installed[i] = ::sigaction(guarded_signals[i], &action, &previous_actions[i]) == 0;
  }
}

Descriptor create_guarded_temporary_beside(const std::filesystem::path& target, std::filesystem::path& created,
                                           Error& error) {
  // The guarded signals are held back from the creation until the handler
  // knows the name; one that came meanwhile is delivered when they are let
  // through again, and removes the file.
  sigset_t held;
  sigset_t previous;
  sigemptyset(&held);
  for (const int s : guarded_signals) sigaddset(&held, s);
  const bool blocked = ::pthread_sigmask(SIG_BLOCK, &held, &previous) == 0;
  const Descriptor fd = create_temporary_beside(target, created, error);
  if (fd != no_descriptor) remove_on_signal(created);
  if (blocked) (void)::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return fd;
}

void stop_removing_on_signal() noexcept {
  for (std::size_t i = 0; i < guarded_signals.size(); ++i) {
    if (installed[i]) (void)::sigaction(guarded_signals[i], &previous_actions[i], nullptr);
    installed[i] = false;
  }
  pending = 0;
}

// A POSIX console takes "\n" as the end of a line: the streams stay as they are.
void use_console_line_ends() noexcept {}

}  // namespace kestrune::os

// SPDX-License-Identifier: Apache-2.0
// Every call the programs make to the operating system: opening regular
// files, reading and writing them, locking directories, a file's identity
// and attributes, replacing a file through a guarded temporary one and the
// signals that remove it, memory in whole pages, and the standard
// descriptors and console line ends.  What the two systems share (the
// temporary files' names) is in os_file.cpp; every call to the system is in
// the source file of its system (os_file_posix.cpp, os_file_windows.cpp),
// and the build compiles the one of the system it builds for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace kestrune::os {

// Why a call failed: the system's error number (errno; on Windows the
// GetLastError code), or a file that is there but is no regular file.  A
// default Error means no failure.
struct Error {
  int number = 0;
  bool not_regular = false;

  explicit operator bool() const noexcept { return number != 0 || not_regular; }
  // The reason as the system words it ("No space left on device").  On
  // Windows the codes that have a POSIX counterpart are worded as on POSIX,
  // so a failure reads the same on every system.
  std::string reason() const;
  bool file_missing() const noexcept;
};

// An open file: a file descriptor, or on Windows the value of a handle; -1
// (INVALID_HANDLE_VALUE there) when there is none.
#ifdef _WIN32
using Descriptor = std::intptr_t;
#else
using Descriptor = int;
#endif
inline constexpr Descriptor no_descriptor = -1;

enum class Access {
  Read,       // the file must exist
  ReadWrite,  // created when missing (permissions 0666 less the umask)
};

// Opens a regular file.  The open itself never waits (a FIFO or a device
// would block it); anything that is not a regular file is closed again and
// refused with Error::not_regular.  Links are followed.
Descriptor open_regular(const std::filesystem::path& path, Access access, Error& error);

// Reads up to `size` bytes; 0 at the end of the file, -1 on failure.
long long read_some(Descriptor fd, char* data, std::size_t size, Error& error);
// Reads up to `size` bytes from `offset` without moving the file position;
// -1 on failure.
long long read_at(Descriptor fd, long long offset, char* data, std::size_t size, Error& error);
// The size of an open file in bytes; -1 when the system cannot tell.
long long size_of(Descriptor fd);
// Writes all of `data`, retrying short writes.
bool write_all(Descriptor fd, const char* data, std::size_t size, Error& error);
// Cuts a regular file at `offset` and places the next write there.
bool cut_at(Descriptor fd, long long offset, Error& error);
bool sync(Descriptor fd, Error& error);
bool close(Descriptor fd, Error& error);

// An exclusive advisory lock on a directory, held from lock() until the
// object goes (or release()).  Other processes that lock the same
// directory wait; nothing is written to the directory.  On POSIX the
// directory must open for reading (the lock is taken on the open
// directory); on Windows its attributes are enough, and the lock belongs to
// the thread that took it and is let go on that thread.
class DirectoryLock {
 public:
  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  DirectoryLock(DirectoryLock&& other) noexcept
      : fd_(other.fd_), device_(other.device_), inode_(other.inode_), error_(other.error_) {
    other.fd_ = no_descriptor;
  }
  DirectoryLock& operator=(DirectoryLock&& other) noexcept {
    if (this != &other) {
      release();
      fd_ = other.fd_;
      device_ = other.device_;
      inode_ = other.inode_;
      error_ = other.error_;
      other.fd_ = no_descriptor;
    }
    return *this;
  }
  ~DirectoryLock() { release(); }

  // Opens the directory (false when it cannot be opened; error() says why).
  bool open(const std::filesystem::path& directory);
  // Waits for the lock when `wait`, otherwise gives up at once when another
  // process holds it.  True once the lock is held.  False with no error()
  // when another process holds it; false with error() when the lock cannot
  // be taken at all (no locks on this file system, say).
  bool lock(bool wait);
  // Why the last open() or lock() failed; no error for a lock held elsewhere.
  const Error& error() const noexcept { return error_; }
  void release() noexcept;
  bool is_open() const noexcept { return fd_ != no_descriptor; }
  // Two locks of the same directory, however it was named, compare equal;
  // the order is the one every run takes its locks in.
  bool same_directory(const DirectoryLock& other) const noexcept {
    return device_ == other.device_ && inode_ == other.inode_;
  }
  bool comes_before(const DirectoryLock& other) const noexcept {
    return device_ != other.device_ ? device_ < other.device_ : inode_ < other.inode_;
  }

 private:
  Descriptor fd_ = no_descriptor;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
  Error error_;
};

// The owner, group and permission bits of an existing file (on Windows:
// its hidden, system, archive and not-indexed attributes, in `mode`).
struct FileAttributes {
  bool known = false;
  std::uint64_t owner = 0;
  std::uint64_t group = 0;
  std::uint32_t mode = 0;
};
FileAttributes attributes_of(const std::filesystem::path& path);

// Candidate names for a temporary file beside `target`: `target` followed
// by ".kestrune-" and six random letters or digits, new ones each call.
class TemporaryNames {
 public:
  explicit TemporaryNames(const std::filesystem::path& target);
  std::filesystem::path next();
  // True for a file name (no directory) that next() could have given for
  // `target`.
  static bool is_one(const std::filesystem::path& target, const std::filesystem::path& file_name);

 private:
  std::filesystem::path target_;
  std::random_device random_;
};

// What makes a file the one it is: its device and its number there (the
// inode; on Windows the volume serial number and the file index).  Two
// names or descriptors of one file have equal identities.  `alone` says the
// file is a regular file with no other name (hard link); a name that is a
// symbolic link, a directory or a device is never `alone`.
struct FileIdentity {
  bool known = false;
  bool alone = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool same_file(const FileIdentity& other) const noexcept {
    return known && other.known && device == other.device && inode == other.inode;
  }
};
// The identity of an open file, and of a name as it stands (a link is not
// followed: its identity is the link's own, never `alone`).
FileIdentity identity_of(Descriptor fd);
FileIdentity identity_of_name(const std::filesystem::path& path);
// Gives an open file the permission bits of `from`, and its owner and group
// where this process may (a file that did not exist: 0666 less the umask);
// on Windows the attributes of `from`.
void take_attributes(Descriptor fd, const FileAttributes& from);
// Gives an open file the extended attributes of the file `from`, its
// access control list among them (on Linux the ACL is the attribute
// system.posix_acl_access).  What cannot be read or set is left out: the
// file then has the access its mode gives.  Nothing to do on Windows, where
// the file has its directory's access rights.
void take_extended_attributes(Descriptor fd, const std::filesystem::path& from) noexcept;
// Renames `from` over `to` in one step (on Windows through
// MoveFileExW, returning once the rename is on disk).
bool replace(const std::filesystem::path& from, const std::filesystem::path& to, Error& error);
// Puts a rename in `directory` on disk; nothing to do on Windows.
void sync_directory(const std::filesystem::path& directory);
void remove_file(const std::filesystem::path& path) noexcept;

// While a temporary file is being written, every signal whose default
// action ends the process (an interrupt, a termination, a hang-up, a quit,
// a timer, a fault...) removes it before the process ends the way that
// signal ends it.  A signal the process ignores or handles itself is left
// as it is.  SIGKILL cannot be caught: the record of the temporary
// (create_guarded_record) lets the next run clear up after it.  On Windows: Ctrl-C, Ctrl-Break and closing the console
// window.
void remove_on_signal(const std::filesystem::path& path);
void stop_removing_on_signal() noexcept;
// Creates a new file beside `target`, private (0600) on POSIX and with its
// directory's access rights on Windows, under a name no file has yet:
// `target` followed by ".kestrune-" and six random characters.  Nothing
// that already exists is opened or followed.  The file is guarded by
// remove_on_signal from the moment it exists: a signal that arrives while
// it is created waits until the file is guarded, then removes it.
Descriptor create_guarded_temporary_beside(const std::filesystem::path& target, std::filesystem::path& created,
                                           Error& error);
// Creates the file `path` holding `content`, private (0600 on POSIX), and
// puts it on disk; only when nothing is there under that name (a link is
// neither followed nor replaced).  From the moment it exists it is guarded
// as the temporary file is: a signal removes both.  False, with nothing
// made, when it cannot be created or written.
bool create_guarded_record(const std::filesystem::path& path, std::string_view content, Error& error);

// A write past the file size limit (ulimit -f) fails with "File too large"
// instead of ending the process with SIGXFSZ.  Nothing to do on Windows.
void ignore_file_size_signal() noexcept;

// Memory for a large array that starts without values: pages of zeros
// from the system, each taken from it where the array is first written.
// With `whole_pages`, the parts of the block that fill whole 2 MB pages are
// offered to the system as large pages (Linux), one fault where there would
// be 512, and (Linux 5.14 on) the block's pages are all taken at once
// rather than each at its first write; the caller asks for it only when it
// will write the array through.  Returns nullptr
// when the system refuses the memory.  Windows: committed pages, no large
// ones.
void* allocate_pages(std::size_t bytes, bool whole_pages) noexcept;
// The size of a large page, and the boundary a block of them starts on.
inline constexpr std::size_t large_page_size = std::size_t{2} << 20;
void free_pages(void* block, std::size_t bytes) noexcept;

// Makes sure descriptors 0, 1 and 2 are open, so that no file the program
// opens takes one of them and gets its console text.  One that was closed
// is opened on the null device for reading only: standard input then reads
// nothing, and a write to standard output or error fails ("Bad file
// descriptor") as a write to the closed descriptor would.  Nothing to do on
// Windows, whose files are handles apart from the console's.
void keep_standard_descriptors_open() noexcept;

// Puts the standard output and error streams in the system's own line ends:
// every "\n" the program writes reaches a POSIX console as it is and a
// Windows one as CR LF (the C runtime's text mode).
void use_console_line_ends() noexcept;

}  // namespace kestrune::os

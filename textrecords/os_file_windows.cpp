// SPDX-License-Identifier: Apache-2.0
// The Windows side of os_file.h.  Paths go to the wide-character calls as
// std::filesystem keeps them (wchar_t on this system), so a name reaches the
// system as it was built, with "\" or "/" between its parts.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>
#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <string>
#include <system_error>

#include "textrecords/os_file.h"

namespace kestrune::os {
namespace {

// ERROR_DIRECTORY_NOT_SUPPORTED, which not every MinGW winerror.h defines:
// the code given to a directory opened as a file.
constexpr DWORD directory_not_supported = 336;

// Reads and writes go in pieces a DWORD can count.
constexpr std::size_t largest_piece = 1U << 30;

HANDLE handle_of(Descriptor fd) { return reinterpret_cast<HANDLE>(fd); }
Descriptor descriptor_of(HANDLE handle) { return reinterpret_cast<Descriptor>(handle); }

bool fail(Error& error) {
  error.number = static_cast<int>(::GetLastError());
  return false;
}

bool fail_with(Error& error, DWORD code) {
  error.number = static_cast<int>(code);
  return false;
}

const wchar_t* native(const std::filesystem::path& path) { return path.c_str(); }

}  // namespace

std::string Error::reason() const {
  if (not_regular) return "not a regular file";
  if (number == 0) return {};
  if (static_cast<DWORD>(number) == directory_not_supported) return std::generic_category().message(EISDIR);
  // The codes with a POSIX counterpart read as they do on POSIX; the others
  // as the system words them, without the closing full stop.
  const std::error_condition condition = std::system_category().default_error_condition(number);
  if (condition.category() == std::generic_category()) return condition.message();
  std::string text = std::system_category().message(number);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

bool Error::file_missing() const noexcept {
  const auto code = static_cast<DWORD>(number);
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

Descriptor open_regular(const std::filesystem::path& path, Access access, Error& error) {
  error = {};
  // A directory is refused before the open (which would only say "access
  // denied"); a device, a pipe or a console is opened, which never waits on
  // this system, seen to be no disk file and closed again.
  const DWORD attributes = ::GetFileAttributesW(native(path));
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    (void)fail_with(error, directory_not_supported);
    return no_descriptor;
  }
  // Other programs may read, write, rename and remove the file while it is
  // open, as they may on POSIX.
  const HANDLE handle =
      ::CreateFileW(native(path), access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    access == Access::Read ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    (void)fail(error);
    return no_descriptor;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    error.not_regular = true;
  } else if (::GetFileInformationByHandle(handle, &info) == 0) {
    (void)fail(error);
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    (void)fail_with(error, directory_not_supported);
  }
  if (error) {
    ::CloseHandle(handle);
    return no_descriptor;
  }
  return descriptor_of(handle);
}

long long read_some(Descriptor fd, char* data, std::size_t size, Error& error) {
  DWORD got = 0;
  const auto piece = static_cast<DWORD>(std::min(size, largest_piece));
  if (::ReadFile(handle_of(fd), data, piece, &got, nullptr) != 0) return static_cast<long long>(got);
  if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
  (void)fail(error);
  return -1;
}

long long read_at(Descriptor fd, long long offset, char* data, std::size_t size, Error& error) {
  // A read at an offset moves the position of a handle opened for ordinary
  // reads; it is put back where it was.
  const HANDLE handle = handle_of(fd);
  LARGE_INTEGER here{};
  LARGE_INTEGER zero{};
  if (::SetFilePointerEx(handle, zero, &here, FILE_CURRENT) == 0) {
    (void)fail(error);
    return -1;
  }
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFULL);
  at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
  DWORD got = 0;
  long long result = -1;
  const auto piece = static_cast<DWORD>(std::min(size, largest_piece));
  if (::ReadFile(handle, data, piece, &got, &at) != 0) {
    result = static_cast<long long>(got);
  } else if (::GetLastError() == ERROR_HANDLE_EOF) {
    result = 0;
  } else {
    (void)fail(error);
  }
  if (::SetFilePointerEx(handle, here, nullptr, FILE_BEGIN) == 0 && result >= 0) {
    (void)fail(error);
    return -1;
  }
  return result;
}

long long size_of(Descriptor fd) {
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(handle_of(fd), &size) == 0 || size.QuadPart < 0) return -1;
  return static_cast<long long>(size.QuadPart);
}

bool write_all(Descriptor fd, const char* data, std::size_t size, Error& error) {
  std::size_t done = 0;
  while (done < size) {
    const auto piece = static_cast<DWORD>(std::min(size - done, largest_piece));
    DWORD written = 0;
    if (::WriteFile(handle_of(fd), data + done, piece, &written, nullptr) == 0) return fail(error);
    if (written == 0) return fail_with(error, ERROR_WRITE_FAULT);
    done += written;
  }
  return true;
}

bool cut_at(Descriptor fd, long long offset, Error& error) {
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  if (::SetFilePointerEx(handle_of(fd), at, nullptr, FILE_BEGIN) == 0) return fail(error);
  // The end moves to the position, which stays there for the next write.
  if (::SetEndOfFile(handle_of(fd)) == 0) return fail(error);
  return true;
}

bool sync(Descriptor fd, Error& error) { return ::FlushFileBuffers(handle_of(fd)) != 0 || fail(error); }

bool close(Descriptor fd, Error& error) { return ::CloseHandle(handle_of(fd)) != 0 || fail(error); }

// A directory cannot carry a byte-range lock on this system (LockFileEx
// refuses a directory handle), and a lock file would leave something on
// disk.  The lock is a named mutex instead, named after the directory's
// volume serial number and file index, so that every name of one directory
// leads to the same mutex.  It lives in the Global namespace, where the runs
// of every session of the machine meet, and anyone may wait on it and let
// it go, as anyone who may open a directory may lock it on POSIX.  The
// system releases the mutex of a process that ends holding it; the next
// waiter then gets it as abandoned, which is as good as released.
//
// A mutex belongs to the thread that took it: the same thread taking the
// lock of a directory twice is not kept waiting, and the lock is let go by
// the thread that took it.  A run takes each directory's lock once, on one
// thread (see RunLocks).  Processes on other machines sharing the directory
// over the network are not kept out.

namespace {

// Everyone may wait on the mutex and release it, and nothing more.
constexpr wchar_t mutex_access[] = L"D:(A;;0x00100001;;;WD)";

std::wstring mutex_name(std::uint64_t volume, std::uint64_t index) {
  wchar_t name[96];
  (void)std::swprintf(name, sizeof name / sizeof name[0], L"Global\\kestrune-directory-%016llx-%016llx",
                      static_cast<unsigned long long>(volume), static_cast<unsigned long long>(index));
  return name;
}

}  // namespace

bool DirectoryLock::open(const std::filesystem::path& directory) {
  release();
  error_ = {};
  const std::filesystem::path name = directory.empty() ? std::filesystem::path(L".") : directory;
  // Reading the directory's identity needs no more than its attributes;
  // other programs keep every use of it.
  const HANDLE handle =
      ::CreateFileW(native(name), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error_.number = static_cast<int>(::GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool found = ::GetFileInformationByHandle(handle, &info) != 0;
  const bool known = found && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (!known) error_.number = found ? ERROR_DIRECTORY : static_cast<int>(::GetLastError());
  ::CloseHandle(handle);
  if (!known) return false;
  device_ = info.dwVolumeSerialNumber;
  inode_ = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;

  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(mutex_access, SDDL_REVISION_1, &descriptor, nullptr) ==
      0) {
    error_.number = static_cast<int>(::GetLastError());
    return false;
  }
  SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
  const HANDLE mutex =
      ::CreateMutexExW(&security, mutex_name(device_, inode_).c_str(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE);
  ::LocalFree(descriptor);
  if (mutex == nullptr) {
    error_.number = static_cast<int>(::GetLastError());
    return false;
  }
  fd_ = descriptor_of(mutex);
  return true;
}

bool DirectoryLock::lock(bool wait) {
  error_ = {};
  if (fd_ == no_descriptor) {
    error_.number = ERROR_INVALID_HANDLE;
    return false;
  }
  const DWORD result = ::WaitForSingleObject(handle_of(fd_), wait ? INFINITE : 0);
  if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) return true;
  if (result == WAIT_FAILED) error_.number = static_cast<int>(::GetLastError());
  return false;  // WAIT_TIMEOUT: held by another process
}

void DirectoryLock::release() noexcept {
  if (fd_ == no_descriptor) return;
  // Fails harmlessly when the lock was opened but never taken.
  (void)::ReleaseMutex(handle_of(fd_));
  ::CloseHandle(handle_of(fd_));
  fd_ = no_descriptor;
}

namespace {

FileIdentity identity(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(handle, &info) == 0) return {};
  constexpr DWORD not_plain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  const bool alone =
      (info.dwFileAttributes & not_plain) == 0 && info.nNumberOfLinks == 1 && ::GetFileType(handle) == FILE_TYPE_DISK;
  return {true, alone, info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

FileIdentity identity_of(Descriptor fd) { return identity(handle_of(fd)); }

FileIdentity identity_of_name(const std::filesystem::path& path) {
  // FILE_FLAG_OPEN_REPARSE_POINT: a link is looked at, not followed.
  const HANDLE handle =
      ::CreateFileW(native(path), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  const FileIdentity found = identity(handle);
  ::CloseHandle(handle);
  return found;
}

// Windows files have no owner, group and mode bits to copy; the temporary
// file gets its access rights from its directory, as the old table did when
// it was made there.  What is kept are the attributes a user may have set
// on the old file (hidden, system, archive, not indexed), held in `mode`.
FileAttributes attributes_of(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(native(path));
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  constexpr DWORD kept =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  return {true, 0, 0, static_cast<std::uint32_t>(attributes & kept)};
}

namespace {

// A new file beside `target` under a name no file has yet (see
// create_guarded_temporary_beside, its one caller).
Descriptor create_temporary_beside(const std::filesystem::path& target, std::filesystem::path& created, Error& error) {
  error = {};
  TemporaryNames names(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path name = names.next();
    // CREATE_NEW with FILE_FLAG_OPEN_REPARSE_POINT: anything already there
    // under this name, a link included, is never opened or followed.  The
    // file may be removed while open, so an interrupt can remove it.
    const HANDLE handle =
        ::CreateFileW(native(name), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      // "NUL.kestrune-..." and the like name a device on many versions of
      // Windows, whatever follows the dot.
      if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        error.not_regular = true;
        return no_descriptor;
      }
      created = std::move(name);
      return descriptor_of(handle);
    }
    const DWORD code = ::GetLastError();
    // A directory under the name reads as "access denied": another name is
    // tried only when something is there.
    const bool taken = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ||
                       (code == ERROR_ACCESS_DENIED && ::GetFileAttributesW(native(name)) != INVALID_FILE_ATTRIBUTES);
    if (!taken) {
      (void)fail_with(error, code);
      return no_descriptor;
    }
  }
  (void)fail_with(error, ERROR_FILE_EXISTS);
  return no_descriptor;
}

}  // namespace

void take_attributes(Descriptor fd, const FileAttributes& from) {
  if (!from.known || from.mode == 0) return;
  FILE_BASIC_INFO info{};  // times of zero are left as they are
  info.FileAttributes = from.mode;
  (void)::SetFileInformationByHandle(handle_of(fd), FileBasicInfo, &info, sizeof info);
}

bool replace(const std::filesystem::path& from, const std::filesystem::path& to, Error& error) {
  // MOVEFILE_WRITE_THROUGH: the call returns once the new name is on disk.
  return ::MoveFileExW(native(from), native(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0 ||
         fail(error);
}

// Nothing to do: a directory cannot be flushed here the way POSIX flushes
// one, and replace() already waits, through MOVEFILE_WRITE_THROUGH, until
// the rename is on disk.
void sync_directory(const std::filesystem::path&) {}

void remove_file(const std::filesystem::path& path) noexcept { (void)::DeleteFileW(native(path)); }

namespace {

// The console control handler runs on a thread of its own and reaches only
// what is global, so the name of the temporary file being written is the
// process's one piece of shared state; it is set and cleared only by
// remove_on_signal and stop_removing_on_signal.
constexpr std::size_t longest_name = 32768;
wchar_t pending_name[longest_name];
std::atomic<bool> pending{false};
// The record of that file (create_guarded_record), removed after it.
wchar_t pending_record_name[longest_name];
std::atomic<bool> pending_record{false};
std::atomic<bool> installed{false};
// Held while a temporary file is created and its name recorded, so that a
// console event in between waits for the name and then removes the file.
SRWLOCK creating = SRWLOCK_INIT;

BOOL WINAPI remove_and_end(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    ::AcquireSRWLockExclusive(&creating);
    if (pending.load()) (void)::DeleteFileW(pending_name);
    if (pending_record.load()) (void)::DeleteFileW(pending_record_name);
    ::ReleaseSRWLockExclusive(&creating);
  }
  // Not handled here: the next handler, in the end the system's, ends the
  // process the way that event ends it.
  return FALSE;
}

}  // namespace

void remove_on_signal(const std::filesystem::path& path) {
  const std::wstring& name = path.native();
  if (name.size() >= longest_name) return;
  pending.store(false);
  std::copy(name.c_str(), name.c_str() + name.size() + 1, pending_name);
  pending.store(true);
  // A process started with Ctrl-C ignored never hears of it, so it stays
  // ignored.
  if (!installed.load()) installed.store(::SetConsoleCtrlHandler(remove_and_end, TRUE) != 0);
}

Descriptor create_guarded_temporary_beside(const std::filesystem::path& target, std::filesystem::path& created,
                                           Error& error) {
  // The handler is in place before the file exists, and waits on the lock
  // while the file is created and named.
  if (!installed.load()) installed.store(::SetConsoleCtrlHandler(remove_and_end, TRUE) != 0);
  ::AcquireSRWLockExclusive(&creating);
  const Descriptor fd = create_temporary_beside(target, created, error);
  if (fd != no_descriptor) remove_on_signal(created);
  ::ReleaseSRWLockExclusive(&creating);
  return fd;
}

bool create_guarded_record(const std::filesystem::path& path, std::string_view content, Error& error) {
  error = {};
  const std::wstring& name = path.native();
  if (name.size() >= longest_name) return fail_with(error, ERROR_FILENAME_EXCED_RANGE);
  ::AcquireSRWLockExclusive(&creating);
  // CREATE_NEW with FILE_FLAG_OPEN_REPARSE_POINT: nothing already there, a
  // link included, is opened or followed.
  const HANDLE handle = ::CreateFileW(native(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  bool made = handle != INVALID_HANDLE_VALUE;
  if (!made) {
    (void)fail(error);
  } else {
    const Descriptor fd = descriptor_of(handle);
    made = ::GetFileType(handle) == FILE_TYPE_DISK && write_all(fd, content.data(), content.size(), error) &&
           sync(fd, error);
    if (::CloseHandle(handle) == 0 && made) made = fail(error);
    if (made) {
      pending_record.store(false);
      std::copy(name.c_str(), name.c_str() + name.size() + 1, pending_record_name);
      pending_record.store(true);
    } else {
      (void)::DeleteFileW(native(path));
    }
  }
  ::ReleaseSRWLockExclusive(&creating);
  return made;
}

// Windows has no file size limit signal.
void ignore_file_size_signal() noexcept {}

// NTFS keeps a file's access rights in its security descriptor, not in
// extended attributes; the temporary file has those of its directory, as the
// old table had when it was made there.
void take_extended_attributes(Descriptor fd, const std::filesystem::path& from) noexcept {
  (void)fd;
  (void)from;
}

void stop_removing_on_signal() noexcept {
  if (installed.load()) (void)::SetConsoleCtrlHandler(remove_and_end, FALSE);
  installed.store(false);
  pending.store(false);
  pending_record.store(false);
}

// Committed pages take memory only where they are first written; large
// pages would need a privilege users do not have, so `whole_pages` changes
// nothing here.
void* allocate_pages(std::size_t bytes, bool whole_pages) noexcept {
  (void)whole_pages;
  if (bytes == 0) return nullptr;
  return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void free_pages(void* block, std::size_t bytes) noexcept {
  (void)bytes;
  if (block != nullptr) (void)::VirtualFree(block, 0, MEM_RELEASE);
}

// A file opened here is a handle of its own: none can take the console's.
void keep_standard_descriptors_open() noexcept {}

void use_console_line_ends() noexcept {
  // Text mode turns every "\n" written into CR LF, as Windows programs end
  // their lines; whatever the runtime started the streams in, they are put
  // in it here.
  (void)::_setmode(::_fileno(stdout), _O_TEXT);
  (void)::_setmode(::_fileno(stderr), _O_TEXT);
}

}  // namespace kestrune::os

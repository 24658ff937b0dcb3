#include "textrecords/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrune {
namespace {
constexpr std::size_t kReadChunk = 1 << 16;
constexpr std::size_t kWriteChunk = 1 << 16;
}  // namespace

TextFile::~TextFile() { (void)close(); }

IoStatus TextFile::open(const std::filesystem::path& path, OpenMode mode, std::string_view display_name) {
  (void)close();
  name_ = display_name.empty() ? path.string() : std::string(display_name);
  writable_ = mode == OpenMode::ReadWrite;
  writing_ = eof_ = last_unterminated_ = false;
  begin_ = end_ = 0;
  in_offset_ = 0;
  records_read_ = 0;
  out_.clear();
  const int flags = writable_ ? (O_RDWR | O_CREAT) : O_RDONLY;
  do {
    fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    closed_status_ = errno == ENOENT && !writable_ ? IoStatus::FileNotFound : IoStatus::OpenFailure;
    return closed_status_;
  }
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    closed_status_ = IoStatus::OpenFailure;
    return closed_status_;
  }
  return IoStatus::Ok;
}

IoStatus TextFile::fill() {
  if (begin_ > 0) {  // keep the unconsumed part at the front
    std::memmove(in_.data(), in_.data() + begin_, end_ - begin_);
    in_offset_ += static_cast<long long>(begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (in_.empty()) {
    // A small file gets a buffer of its own size, not a whole chunk.
    struct stat st {};
    const bool small = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
                       static_cast<unsigned long long>(st.st_size) < kReadChunk;
    in_.resize(small ? static_cast<std::size_t>(st.st_size) + 1 : kReadChunk);
  } else if (end_ == in_.size()) {
    in_.resize(std::max(in_.size() * 2, end_ + kReadChunk));  // a record longer than the buffer
  }
  ssize_t got;
  do {
    got = ::read(fd_, in_.data() + end_, in_.size() - end_);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return IoStatus::ReadError;
  if (got == 0) eof_ = true;
  end_ += static_cast<std::size_t>(got);
  return IoStatus::Ok;
}

IoStatus TextFile::next_record(std::string_view& record) {
  if (fd_ < 0) return closed_status_;  // a read from a file that is not open
  if (writing_) {
    // Reading after writing goes on from where the writes left the file.
    if (const IoStatus s = flush(); !ok(s)) return s;
    writing_ = false;
    eof_ = true;
  }
  std::size_t scanned = begin_;
  for (;;) {
    const void* lf = end_ > scanned ? std::memchr(in_.data() + scanned, '\n', end_ - scanned) : nullptr;
    if (lf != nullptr) {
      const std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(lf) - in_.data());
      std::size_t len = stop - begin_;
      if (len > 0 && in_[stop - 1] == '\r') --len;
      record = std::string_view(in_.data() + begin_, len);
      begin_ = stop + 1;
      ++records_read_;
      last_unterminated_ = false;
      return IoStatus::Ok;
    }
    if (eof_) {
      if (begin_ == end_) return IoStatus::EndOfFile;
      // A last line without a line feed still counts as a record.
      record = std::string_view(in_.data() + begin_, end_ - begin_);
      begin_ = end_;
      ++records_read_;
      last_unterminated_ = true;
      return IoStatus::Ok;
    }
    const std::size_t unscanned_from = end_ - begin_;
    if (const IoStatus s = fill(); !ok(s)) return s;
    scanned = unscanned_from;  // begin_ is 0 after fill
  }
}

bool TextFile::at_end() {
  if (fd_ < 0 || writing_) return true;
  while (begin_ == end_ && !eof_) {
    if (!ok(fill())) return true;
  }
  return begin_ == end_;
}

IoStatus TextFile::start_writing() {
  // Writing starts right after the last record read and cuts the file there.
  const long long pos = in_offset_ + static_cast<long long>(begin_);
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
    if (::ftruncate(fd_, pos) != 0) return IoStatus::WriteError;
  }
  if (::lseek(fd_, pos, SEEK_SET) < 0 && S_ISREG(st.st_mode)) return IoStatus::WriteError;
  in_.clear();
  in_.shrink_to_fit();
  begin_ = end_ = 0;
  in_offset_ = pos;
  writing_ = true;
  if (last_unterminated_) out_ += "\r\n";  // the new line starts on a line of its own
  last_unterminated_ = false;
  return IoStatus::Ok;
}

IoStatus TextFile::write_record(std::string_view record) {
  if (fd_ < 0 || !writable_) return IoStatus::WriteError;
  if (!writing_) {
    if (const IoStatus s = start_writing(); !ok(s)) return s;
  }
  // Written out before the buffer grows past a chunk.
  if (out_.size() + record.size() + 2 > kWriteChunk && !out_.empty()) {
    if (const IoStatus s = flush(); !ok(s)) return s;
  }
  out_.append(record);
  out_ += "\r\n";
  return IoStatus::Ok;
}

IoStatus TextFile::flush() {
  std::size_t done = 0;
  while (done < out_.size()) {
    const ssize_t n = ::write(fd_, out_.data() + done, out_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      out_.clear();
      return IoStatus::WriteError;
    }
    done += static_cast<std::size_t>(n);
  }
  in_offset_ += static_cast<long long>(out_.size());
  out_.clear();
  return IoStatus::Ok;
}

IoStatus TextFile::sync() {
  if (fd_ < 0) return IoStatus::WriteError;
  if (const IoStatus s = flush(); !ok(s)) return s;
  return ::fsync(fd_) == 0 ? IoStatus::Ok : IoStatus::WriteError;
}

IoStatus TextFile::close() {
  closed_status_ = IoStatus::FileNotFound;
  if (fd_ < 0) return IoStatus::Ok;
  IoStatus s = flush();
  if (::close(fd_) != 0 && ok(s) && writing_) s = IoStatus::WriteError;
  fd_ = -1;
  writing_ = false;
  in_.clear();
  begin_ = end_ = 0;
  return s;
}

}  // namespace kestrune

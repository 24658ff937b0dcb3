// SPDX-License-Identifier: Apache-2.0
#include "textrecords/text_file.h"

#include <algorithm>
#include <cstring>

namespace kestrune {
namespace {
constexpr std::size_t read_chunk = 1 << 16;
constexpr std::size_t write_chunk = 1 << 16;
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
  fd_ = os::open_regular(path, writable_ ? os::Access::ReadWrite : os::Access::Read, error_);
  if (fd_ == os::no_descriptor) {
    closed_status_ = error_.file_missing() && !writable_ ? IoStatus::FileNotFound : IoStatus::OpenFailure;
    return closed_status_;
  }
  return IoStatus::Ok;
}

void TextFile::adopt(os::Descriptor fd, std::string_view display_name) {
  (void)close();
  name_ = std::string(display_name);
  writable_ = true;
  writing_ = eof_ = last_unterminated_ = false;
  begin_ = end_ = 0;
  in_offset_ = 0;
  records_read_ = 0;
  out_.clear();
  fd_ = fd;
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
    // Only regular files are opened, so the size is the file's length.
    const long long size = os::size_of(fd_);
    const bool small = size >= 0 && static_cast<unsigned long long>(size) < read_chunk;
    in_.resize(small ? static_cast<std::size_t>(size) + 1 : read_chunk);
  } else if (end_ == in_.size()) {
    in_.resize(std::max(in_.size() * 2, end_ + read_chunk));  // a record longer than the buffer
  }
  const long long got = os::read_some(fd_, in_.data() + end_, in_.size() - end_, error_);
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
      if (longest_ != 0 && len > longest_) {  // too long, however much of it came in one read
        record = {};
        return IoStatus::SyntaxError;
      }
      return IoStatus::Ok;
    }
    if (eof_) {
      if (begin_ == end_) return IoStatus::EndOfFile;
      // A last line without a line feed still counts as a record.
      record = std::string_view(in_.data() + begin_, end_ - begin_);
      begin_ = end_;
      ++records_read_;
      last_unterminated_ = true;
      if (longest_ != 0 && record.size() > longest_) {
        record = {};
        return IoStatus::SyntaxError;
      }
      return IoStatus::Ok;
    }
    if (longest_ != 0 && end_ - begin_ > longest_ + 1) return pass_over_long_line(record);  // + 1: a CR
    const std::size_t unscanned_from = end_ - begin_;
    if (const IoStatus s = fill(); !ok(s)) return s;
    scanned = unscanned_from;  // begin_ is 0 after fill
  }
}

IoStatus TextFile::pass_over_long_line(std::string_view& record) {
  // What is buffered is all part of the line: it is let go, and so is each
  // chunk read after it, up to the line feed.
  record = {};
  for (;;) {
    in_offset_ += static_cast<long long>(end_);
    begin_ = end_ = 0;
    if (eof_) {
      ++records_read_;
      last_unterminated_ = true;
      return IoStatus::SyntaxError;
    }
    if (const IoStatus s = fill(); !ok(s)) return s;
    if (const void* lf = std::memchr(in_.data(), '\n', end_); lf != nullptr) {
      begin_ = static_cast<std::size_t>(static_cast<const char*>(lf) - in_.data()) + 1;
      ++records_read_;
      last_unterminated_ = false;
      return IoStatus::SyntaxError;
    }
  }
}

long long TextFile::unread_bytes() const {
  if (fd_ < 0) return -1;
  const long long size = os::size_of(fd_);
  if (size < 0) return -1;
  const long long position = in_offset_ + static_cast<long long>(begin_);
  return size > position ? size - position : 0;
}

IoStatus TextFile::skip_to_end() {
  if (fd_ < 0) return closed_status_;
  if (writing_) return flush();  // writes already end the file
  const long long size = os::size_of(fd_);
  if (size < 0) return IoStatus::ReadError;
  if (size > in_offset_ + static_cast<long long>(end_)) {
    // Only the last byte tells whether the last record has its line feed.
    char last = '\n';
    if (os::read_at(fd_, size - 1, &last, 1, error_) != 1) return IoStatus::ReadError;
    last_unterminated_ = last != '\n';
  } else if (begin_ < end_) {
    last_unterminated_ = in_[end_ - 1] != '\n';
  }
  in_offset_ = size;
  begin_ = end_ = 0;
  eof_ = true;
  return IoStatus::Ok;
}

IoStatus TextFile::start_writing() {
  // Writing starts right after the last record read and cuts the file there.
  const long long pos = in_offset_ + static_cast<long long>(begin_);
  if (!os::cut_at(fd_, pos, error_)) return IoStatus::WriteError;
  in_.clear();
  in_.shrink_to_fit();
  begin_ = end_ = 0;
  in_offset_ = pos;
  writing_ = true;
  // Records are written out before the buffer passes a chunk: its memory is
  // taken once, not grown by copies.
  out_.reserve(write_chunk);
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
  if (out_.size() + record.size() + 2 > write_chunk && !out_.empty()) {
    if (const IoStatus s = flush(); !ok(s)) return s;
  }
  out_.append(record);
  out_.push_back('\r');
  out_.push_back('\n');
  return IoStatus::Ok;
}

IoStatus TextFile::write_text(std::string_view text) {
  if (fd_ < 0 || !writable_) return IoStatus::WriteError;
  if (!writing_) {
    if (const IoStatus s = start_writing(); !ok(s)) return s;
  }
  if (out_.size() + text.size() > write_chunk && !out_.empty()) {
    if (const IoStatus s = flush(); !ok(s)) return s;
  }
  out_.append(text);
  return IoStatus::Ok;
}

IoStatus TextFile::flush() {
  const bool written = os::write_all(fd_, out_.data(), out_.size(), error_);
  if (written) {
    in_offset_ += static_cast<long long>(out_.size());
  } else {
    // Part of the records may have gone in before the failure (a disk that
    // filled up on the way): the file is cut back so that it ends with the
    // last whole record written before.
    os::Error ignored;
    (void)os::cut_at(fd_, in_offset_, ignored);
  }
  out_.clear();
  return written ? IoStatus::Ok : IoStatus::WriteError;
}

IoStatus TextFile::sync() {
  if (fd_ < 0) return IoStatus::WriteError;
  if (const IoStatus s = flush(); !ok(s)) return s;
  return os::sync(fd_, error_) ? IoStatus::Ok : IoStatus::WriteError;
}

IoStatus TextFile::close() {
  closed_status_ = IoStatus::FileNotFound;
  if (fd_ < 0) return IoStatus::Ok;
  IoStatus s = flush();
  if (!os::close(fd_, error_) && ok(s) && writing_) s = IoStatus::WriteError;
  fd_ = os::no_descriptor;
  writing_ = false;
  in_.clear();
  begin_ = end_ = 0;
  return s;
}

}  // namespace kestrune

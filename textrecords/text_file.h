// SPDX-License-Identifier: Apache-2.0
// A text file of records, read and written sequentially.
//
// Opening never shortens a file.  The first record written after the open,
// or after records were read, is written right after the last record read
// (at the start for a fresh open) and the file is cut there, so whatever
// stood after that point is gone and later records extend the file.
// Records read end at a line feed; a carriage return just before it is not
// part of the record.  Records written end with a carriage return and a line
// feed.  The file only ever gains whole records: when a write fails, the
// file is cut back to where that write began.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "textrecords/os_file.h"
#include "textrecords/record_io.h"

namespace kestrune {

enum class OpenMode {
  ReadExisting,  // the file must exist; records are only read
  ReadWrite,     // created when missing, opened as it is otherwise
};

class TextFile final : public RecordSource, public RecordSink {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile() override;

  // FileNotFound or OpenFailure when the file cannot be opened.  Reports
  // name the file by `display_name` (the path when empty).  After a failed
  // open, reads fail with the status of the open; after close(), with
  // FileNotFound, as a read from a file that is not open.
  // Only regular files are opened: a FIFO, a device or a directory is an
  // OpenFailure, and the open never waits for one.
  IoStatus open(const std::filesystem::path& path, OpenMode mode, std::string_view display_name = {});
  // Takes over a file this process has just created and opened for writing.
  void adopt(os::Descriptor fd, std::string_view display_name);
  bool is_open() const noexcept { return fd_ >= 0; }

  IoStatus next_record(std::string_view& record) override;
  IoStatus write_record(std::string_view record) override;
  // Appends `text` as it stands, with no line end added: for a file whose
  // lines are not records (a picture, an export with its own line ends).
  IoStatus write_text(std::string_view text);
  bool is_file() const noexcept override { return true; }
  std::string_view name() const noexcept override { return name_; }

  // A line longer than `longest` bytes (its line end not counted) is not
  // held in memory: it is passed over to its line feed, and next_record
  // returns SyntaxError for it, with an empty record.  0, the default, holds
  // a line of any length.
  void limit_record_length(std::size_t longest) noexcept { longest_ = longest; }
  // The bytes of the file after the last record read; -1 when the system
  // cannot tell.
  long long unread_bytes() const;

  // Passes over every record not yet read, as reading them all would,
  // without reading them: the next record written goes at the end of the
  // file, on a line of its own.  The records passed over are not counted.
  IoStatus skip_to_end();
  // Records consumed by reads since the open (blank lines count).
  std::size_t records_read() const noexcept { return records_read_; }

  // Writes out what is buffered and asks the system to put it on disk.
  IoStatus sync();
  // Writes out what is buffered and closes; the file is kept.
  IoStatus close();

  // The system's reason for the last failure of an open, read or write
  // ("No space left on device"); empty when the system gave none.
  std::string reason() const { return error_.reason(); }
  os::Descriptor descriptor() const noexcept { return fd_; }

 private:
  IoStatus fill();
  IoStatus flush();
  IoStatus start_writing();
  IoStatus pass_over_long_line(std::string_view& record);

  os::Descriptor fd_ = os::no_descriptor;
  os::Error error_;
  IoStatus closed_status_ = IoStatus::FileNotFound;
  std::string name_;
  bool writable_ = false;
  bool writing_ = false;
  bool eof_ = false;
  bool last_unterminated_ = false;  // the last record read had no line feed
  std::vector<char> in_;            // read buffer: [begin_, end_) not yet consumed
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  long long in_offset_ = 0;  // file offset of in_[0]
  std::string out_;          // records waiting to be written
  std::size_t records_read_ = 0;
  std::size_t longest_ = 0;  // 0: no limit
};

}  // namespace kestrune

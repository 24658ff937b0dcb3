// SPDX-License-Identifier: Apache-2.0
// Where records come from and where they go.
//
// Readers pull whole records from a RecordSource; writers build a record in
// the sink's scratch buffer and hand it over with write_record.  Files,
// text values and the console each implement these small interfaces, so the
// same layout and free-format code serves all of them.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "textrecords/io_status.h"

namespace kestrune {

class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // The next record, without its line ending; valid until the next call.
  // Returns Ok, EndOfFile when no record is left, or a read error.
  virtual IoStatus next_record(std::string_view& record) = 0;
  // Files and text values differ in a few token rules (T and F values).
  virtual bool is_file() const noexcept = 0;
  // The name an error report gives for this source.
  virtual std::string_view name() const noexcept = 0;
};

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // Appends one record (a line ending is added by the sink).
  virtual IoStatus write_record(std::string_view record) = 0;
  virtual std::string_view name() const noexcept = 0;
  // A buffer writers may build a record in, kept between writes so that
  // formatting a record does not allocate.
  std::string& scratch() noexcept { return scratch_; }

 private:
  std::string scratch_;
};

// A text value read as one record of its full length, trailing blanks included.
class TextValueSource final : public RecordSource {
 public:
  explicit TextValueSource(std::string_view text) noexcept : text_(text) {}
  IoStatus next_record(std::string_view& record) override {
    if (used_) return IoStatus::EndOfFile;
    used_ = true;
    record = text_;
    return IoStatus::Ok;
  }
  bool is_file() const noexcept override { return false; }
  std::string_view name() const noexcept override { return internal_read_name; }

 private:
  std::string_view text_;
  bool used_ = false;
};

// Writes one record into a text value from its first character; every
// character not written becomes a blank.  A second record does not fit.
class TextValueSink final : public RecordSink {
 public:
  TextValueSink(char* data, std::size_t length) noexcept : data_(data), length_(length) {}
  IoStatus write_record(std::string_view record) override;
  std::string_view name() const noexcept override { return internal_read_name; }

 private:
  char* data_;
  std::size_t length_;
  bool used_ = false;
};

// The console: each record is one line ended by a line feed.
class StreamSink final : public RecordSink {
 public:
  explicit StreamSink(std::ostream& out, std::string_view name = "console") noexcept : out_(out), name_(name) {}
  IoStatus write_record(std::string_view record) override;
  std::string_view name() const noexcept override { return name_; }

 private:
  std::ostream& out_;
  std::string_view name_;
};

}  // namespace kestrune

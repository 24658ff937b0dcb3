// SPDX-License-Identifier: Apache-2.0
// Fuzz input handed out as the records of a file: the bytes split at line
// feeds, the last record ending where the input ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textrecords/io_status.h"
#include "textrecords/record_io.h"

namespace kestrune::fuzz {

class ByteRecords final : public RecordSource {
 public:
  explicit ByteRecords(std::string_view bytes, bool is_file = true) noexcept : rest_(bytes), is_file_(is_file) {}
  IoStatus next_record(std::string_view& record) override {
    if (done_) return IoStatus::EndOfFile;
    const auto lf = rest_.find('\n');
    if (lf == std::string_view::npos) {
      record = rest_;
      done_ = true;
    } else {
      record = rest_.substr(0, lf);
      rest_.remove_prefix(lf + 1);
    }
    return IoStatus::Ok;
  }
  bool is_file() const noexcept override { return is_file_; }
  std::string_view name() const noexcept override { return "fuzz"; }

 private:
  std::string_view rest_;
  bool is_file_;
  bool done_ = false;
};

// The input as characters.
inline std::string_view as_text(const std::uint8_t* data, std::size_t size) noexcept {
  return {reinterpret_cast<const char*>(data), size};
}

// Splits off the first line (without its line feed); `rest` is what follows.
inline std::string_view first_line(std::string_view bytes, std::string_view& rest) noexcept {
  const auto lf = bytes.find('\n');
  if (lf == std::string_view::npos) {
    rest = {};
    return bytes;
  }
  rest = bytes.substr(lf + 1);
  return bytes.substr(0, lf);
}

// Records written through a layout or a free-format write, kept in memory.
class MemorySink final : public RecordSink {
 public:
  IoStatus write_record(std::string_view record) override {
    ++records_;
    bytes_ += record.size() + 1;
    return IoStatus::Ok;
  }
  std::string_view name() const noexcept override { return "memory"; }
  std::size_t records() const noexcept { return records_; }
  std::size_t bytes() const noexcept { return bytes_; }

 private:
  std::size_t records_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace kestrune::fuzz

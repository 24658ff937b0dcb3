// SPDX-License-Identifier: Apache-2.0
// Test doubles: a file held in memory, read record by record, and one
// written in memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "textrecords/record_io.h"

namespace kestrune {

// Records handed out one at a time like the lines of a file (or, with
// `file` false, like a text value).
class MemoryRecords final : public RecordSource {
 public:
  MemoryRecords(std::vector<std::string> records, bool file = true) : records_(std::move(records)), file_(file) {}
  IoStatus next_record(std::string_view& record) override {
    if (next_ == records_.size()) return IoStatus::EndOfFile;
    record = records_[next_++];
    return IoStatus::Ok;
  }
  bool is_file() const noexcept override { return file_; }
  std::string_view name() const noexcept override { return "records"; }
  // Records taken so far.
  std::size_t consumed() const noexcept { return next_; }

 private:
  std::vector<std::string> records_;
  bool file_;
  std::size_t next_ = 0;
};

// Collects the records written to it.
class RecordCollector final : public RecordSink {
 public:
  IoStatus write_record(std::string_view record) override {
    records.emplace_back(record);
    return IoStatus::Ok;
  }
  std::string_view name() const noexcept override { return "collector"; }
  std::vector<std::string> records;
};

}  // namespace kestrune

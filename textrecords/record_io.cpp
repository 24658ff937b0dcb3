// SPDX-License-Identifier: Apache-2.0
#include "textrecords/record_io.h"

#include <algorithm>

namespace kestrune {

// A second call leaves the text untouched. A record too long still fills it with its first length_
// characters before the overflow is reported.
IoStatus TextValueSink::write_record(std::string_view record) {
  if (used_) return IoStatus::RecordOverflow;
  used_ = true;
  const std::size_t n = std::min(record.size(), length_);
  std::copy_n(record.data(), n, data_);
  std::fill(data_ + n, data_ + length_, ' ');
  return record.size() > length_ ? IoStatus::RecordOverflow : IoStatus::Ok;
}

IoStatus StreamSink::write_record(std::string_view record) {
  out_.write(record.data(), static_cast<std::streamsize>(record.size()));
  out_.put('\n');
  // Stream errors persist, so one check covers both writes and any earlier failure.
  return out_ ? IoStatus::Ok : IoStatus::WriteError;
}

}  // namespace kestrune

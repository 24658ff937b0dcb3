// SPDX-License-Identifier: Apache-2.0
// One field of a CSV record: quoted when it holds a comma, a quote or a line
// break, with its quotes doubled.
#pragma once

#include <string>
#include <string_view>

namespace kestrune {

inline void append_csv_field(std::string& record, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    record += field;
    return;
  }
  record += '"';
  for (const char c : field) {
    if (c == '"') record += '"';
    record += c;
  }
  record += '"';
}

}  // namespace kestrune

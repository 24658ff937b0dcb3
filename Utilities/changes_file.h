// SPDX-License-Identifier: Apache-2.0
// Reading back a changes file (kestrune --changes FILE) for a revert: its
// heading, then one record per changed cell, time,location,old,new, each
// checked against the table it is to be put back into.  Nothing is taken
// from a file that does not fit: the caller learns the first line that does
// not, and why.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textrecords/fixed_text.h"
#include "textrecords/io_status.h"
#include "textrecords/record_io.h"

namespace kestrune {

// One record of a changes file: the cell it names and its two values.
struct RecordedChange {
  std::int32_t row = 0;       // the table row whose hour the time ends
  std::int32_t location = 0;  // 0-based, in the configuration's order
  std::int32_t line = 0;      // the record's line in the changes file
  float old_value = 0.0F;     // the missing marker where old is empty
  float new_value = 0.0F;     // the same for new
};

// What the records must fit: a table for `year` of `rows` hours whose
// columns are the locations GNAME, and the names a message gives.
struct ChangesFileTarget {
  std::int32_t year = 0;
  std::int32_t rows = 0;
  std::span<const FixedText<4>> GNAME;
  std::string_view changes_name;  // the changes file, as the command line gave it
  std::string_view table_name;
  std::string_view configuration_name;
};

// What reading a changes file came to: a read failure (status), or a
// record that does not fit (problem: the message of the stop, naming the
// line); neither when every record fits.
struct ChangesFileRead {
  IoStatus status = IoStatus::Ok;
  std::string problem;
};

// Reads every record after the heading into `cells`, sorted by row and then
// location.  A record fits when it has the four fields; its time is an hour
// of the target year's table (2024-03-03T05:00, or with a blank for the T,
// and ":00" seconds allowed); its location is a configured name that names
// one column only; old and new are empty (the missing marker) or a number
// the table can hold; and no other record names its cell.  Reading stops
// one record past as many records as the table has cells (one of them then
// names a cell again), so `cells` never holds more than that.
ChangesFileRead read_changes_records(RecordSource& file, const ChangesFileTarget& target,
                                     std::vector<RecordedChange>& cells);

}  // namespace kestrune

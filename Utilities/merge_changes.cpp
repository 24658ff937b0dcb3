// SPDX-License-Identifier: Apache-2.0
#include "Utilities/merge_changes.h"

#include <algorithm>
#include <cstddef>

#include "Utilities/run_state.h"
#include "tablefile/table_format.h"
#include "tablefile/table_hours.h"
#include "tablefile/table_value.h"
#include "textrecords/csv_field.h"
#include "textrecords/edit_output.h"

namespace kestrune {

MergeChanges::MergeChanges(std::size_t locations, bool keep_cells)
    : before_(locations, missing_value), locations_(locations), keep_cells_(keep_cells) {}

bool written_alike(float a, float b) {
  // Values written alike round to the same thousandth, so they lie within
  // 0.001 of each other: values further apart differ in the text (the margin
  // covers the rounding of the difference).  Closer ones, and values that
  // cannot be subtracted (not a number), are compared as written.
  const double apart = static_cast<double>(a) - static_cast<double>(b);
  if (apart > 0.0011 || apart < -0.0011) return false;
  if (a == b) return true;
  // Different values may still be written alike (12.5 and 12.5001).
  char a_field[table_value_width];
  char b_field[table_value_width];
  if (write_real_field_quick(a_field, a, sizeof a_field, table_value_decimals) &&
      write_real_field_quick(b_field, b, sizeof b_field, table_value_decimals)) {
    return std::equal(a_field, a_field + sizeof a_field, b_field);
  }
  std::string a_text;
  std::string b_text;
  write_real_field(a_text, a, table_value_width, table_value_decimals);
  write_real_field(b_text, b, table_value_width, table_value_decimals);
  return a_text == b_text;
}

void MergeChanges::note_row(std::int32_t k, std::span<const float> after) {
  for (std::size_t i = 0; i < after.size(); ++i) {
    LocationChanges& c = locations_[i];
    const float was = before_[i];
    const float is = after[i];
    if (written_alike(was, is)) {
      ++c.kept;
      continue;
    }
    if (was == missing_value) {
      ++c.filled;
    } else {
      ++c.replaced;
    }
    if (c.first_row == 0) c.first_row = k;
    c.last_row = k;
    if (keep_cells_) cells_.push_back({k, static_cast<std::int32_t>(i), was, is});
  }
}

void MergeChanges::note_unchanged_row() noexcept {
  for (LocationChanges& c : locations_) ++c.kept;
}

std::string change_summary_line(std::string_view name, const LocationChanges& c, std::int32_t year) {
  std::string line = " ";
  line += name.empty() ? std::string_view("(blank)") : name;
  line += ": " + std::to_string(c.filled) + " filled, " + std::to_string(c.replaced) + " replaced, " +
          std::to_string(c.kept) + " left as they are";
  if (c.first_row > 0) {
    line += ", first change ";
    append_iso_hour(line, hour_of_row(year, c.first_row));
    line += ", last ";
    append_iso_hour(line, hour_of_row(year, c.last_row));
  }
  return line;
}

void ChangesRecords::record(std::string& record, const ChangedCell& cell, std::string_view name) {
  // The cells of a row come together: its hour is worked out once.
  if (cell.row != row_) {
    row_ = cell.row;
    time_.clear();
    append_iso_hour(time_, hour_of_row(year_, row_));
  }
  record.clear();
  record += time_;
  record += ',';
  append_csv_field(record, name);
  record += ',';
  if (cell.old_value != missing_value) append_table_value(record, cell.old_value);
  record += ',';
  append_table_value(record, cell.new_value);
}

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// What a merge changes: per location, the cells it fills and replaces and
// those it leaves as they are, and (for --changes) each changed cell.
//
// A cell changes when the table file would hold another text for it: a
// provider value that rounds to the same three decimals leaves it as it is.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct LocationChanges {
  std::int32_t filled = 0;     // missing (-999.000) before, a value after
  std::int32_t replaced = 0;   // one value before, another after
  std::int32_t kept = 0;       // the same text before and after
  std::int32_t first_row = 0;  // the first and last row that changed; 0 when none did
  std::int32_t last_row = 0;
};

struct ChangedCell {
  std::int32_t row = 0;
  std::int32_t location = 0;  // 0-based, in the configuration's order
  float old_value = 0.0F;
  float new_value = 0.0F;
};

class MergeChanges {
 public:
  // For `locations` locations; with `keep_cells` every changed cell is held
  // as well as counted.
  MergeChanges(std::size_t locations, bool keep_cells);

  // Row k's flows as they were before its merge, in the scratch row the
  // merge does not touch; note_row then compares them with the merged row.
  std::span<float> before() noexcept { return before_; }
  void note_row(std::int32_t k, std::span<const float> after);
  // A row no record touched, copied as it stands: every cell kept.
  void note_unchanged_row() noexcept;

  const std::vector<LocationChanges>& locations() const noexcept { return locations_; }
  const std::vector<ChangedCell>& cells() const noexcept { return cells_; }

 private:
  std::vector<float> before_;
  std::vector<LocationChanges> locations_;
  std::vector<ChangedCell> cells_;
  bool keep_cells_;
};

// Whether the table file writes `a` and `b` alike (F12.3): the rule by which
// a merge counts a cell as changed, and by which a revert finds a cell still
// holding what the merge put there.
bool written_alike(float a, float b);

// One line of the change summary, for the location `name` of a table for
// `year`:
//   RIV1: 12 filled, 3 replaced, 8769 left as they are, first change 2024-03-01T01:00, last 2024-03-01T15:00
// (without the part from "first change" when nothing changes).
std::string change_summary_line(std::string_view name, const LocationChanges& c, std::int32_t year);

// The first record of the changes file, and the records of the cells of a
// table for `year`, one at a time in the order of the rows:
//   2024-03-03T05:00,RIV1,,12.500   (the old value empty where it was missing)
inline constexpr std::string_view changes_heading = "time,location,old,new";

class ChangesRecords {
 public:
  explicit ChangesRecords(std::int32_t year) : year_(year) { time_.reserve(32); }
  // The record of `cell`, whose location is named `name`, into `record`.
  void record(std::string& record, const ChangedCell& cell, std::string_view name);

 private:
  std::int32_t year_;
  std::int32_t row_ = 0;
  std::string time_;  // the hour of row_ in ISO 8601
};

}  // namespace kestrune

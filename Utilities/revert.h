// SPDX-License-Identifier: Apache-2.0
// kestrune --revert CHANGES: the cells a merge changed, as its changes file
// records them, put back as they were before it, where they still hold what
// that merge wrote.  A cell a later run or a person has written since is
// left as it is and reported.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Utilities/changes_file.h"
#include "Utilities/merge_changes.h"
#include "Utilities/run_io.h"
#include "Utilities/run_state.h"

namespace kestrune {

// The exit status of a revert that left cells no longer holding the changes
// file's new value (the table holds every other cell put back).
inline constexpr std::int32_t partial_revert_status = 3;

// The cells of a report line on those left: the first few.
inline constexpr std::size_t left_cells_shown = 5;

// Reads and checks the changes file `name` against the table of `year` and
// the configured locations; a file that does not fit stops the run with
// status 65 and a line naming the line that does not, before anything is
// written.  A file that cannot be opened or read ends the run with its
// error report.
std::vector<RecordedChange> read_changes_file(RunIo& io, std::string_view name, const Configuration& c,
                                              const HourlyTable& t, std::int32_t year);

struct LocationRevert {
  std::int32_t put_back = 0;   // cells given back their old value
  std::int32_t left = 0;       // cells that no longer held the new value
  std::int32_t first_row = 0;  // the first and last row put back; 0 when none was
  std::int32_t last_row = 0;
};

// A cell left as it is: what the table holds and what the changes file says
// the merge wrote there.
struct LeftCell {
  std::int32_t row = 0;
  std::int32_t location = 0;
  float table_value = 0.0F;
  float recorded_new = 0.0F;
};

struct RevertOutcome {
  std::vector<LocationRevert> locations;  // in the configuration's order
  std::int64_t put_back = 0;
  std::int64_t left = 0;
  std::vector<LeftCell> first_left;  // the first left_cells_shown of them, in the order of the rows
};

// Puts back the old value of every cell (sorted by row, as
// read_changes_records gives them) that the table writes as the cell's new
// value (written_alike).  With `changes`, every row touched is noted there
// as a merge notes its rows, so that the revert's own changes can be written.
RevertOutcome put_back(HourlyTable& t, std::span<const RecordedChange> cells, MergeChanges* changes);

// The console lines of a revert, for a table for `year`:
//    Revert of bad.csv: put back in table.txt, per location:
//    RIV1: 12 put back, 3 left as they are, first put back 2024-03-01T01:00, last 2024-03-01T15:00
//    Cells left as a later run or a person wrote them: 3; 2024-03-03T05:00 LAK2: table holds 4.000, ...
// A dry run's heading says that nothing was written and what the revert
// would do.  The last line is empty when no cell was left.
std::string revert_heading(std::string_view changes_name, std::string_view table_name, bool dry_run);
std::string revert_summary_line(std::string_view name, const LocationRevert& r, std::int32_t year);
std::string left_cells_line(const RevertOutcome& outcome, std::span<const FixedText<4>> GNAME, std::int32_t year);

// The run report's line of a revert:
//   Revert of bad.csv: 812 cells put back, 3 left
std::string revert_report_line(std::string_view changes_name, const RevertOutcome& outcome);

}  // namespace kestrune

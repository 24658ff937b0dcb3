// SPDX-License-Identifier: Apache-2.0
#include "Utilities/revert.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>

#include "tablefile/table_hours.h"
#include "tablefile/table_value.h"
#include "textrecords/text_file.h"

namespace kestrune {
namespace {

// A line longer than this is no record of a changes file (a record of this
// program's is under 60 characters); it is not held in memory.
constexpr std::size_t longest_changes_record = 1 << 20;

// The least a record takes ("2024-03-03T05:00,A,,1.000" and its line end),
// to make room for the records at once.
constexpr long long least_record_bytes = 26;

// The location counts from 0. The name is a view into GNAME, which must outlive it.
std::string_view location_name(std::span<const FixedText<4>> GNAME, std::int32_t location) {
  return trim_trailing(GNAME[static_cast<std::size_t>(location)].view());
}

}  // namespace

std::vector<RecordedChange> read_changes_file(RunIo& io, std::string_view name, const Configuration& c,
                                              const HourlyTable& t, std::int32_t year) {
  TextFile file;
  // An open failure throws RunStop out of require, so the reading below starts only with an open
  // file.
  require(io, file.open(io.directory / std::filesystem::path(name), OpenMode::ReadExisting, name), file);
  file.limit_record_length(longest_changes_record);
  std::vector<RecordedChange> cells;
  // Room for every record at once, as far as the file's size tells, and
  // never more than the table has cells.
  const long long bytes = file.unread_bytes();
  // Widened before multiplying, so that the product is not formed in 32 bits.
  const long long cells_of_table = static_cast<long long>(t.YEAR_HOURS) * static_cast<long long>(c.NL);
  // A file of 2600 bytes makes room for at most 100 records. This is only a reservation: the
  // vector still grows if the estimate is low, and a size that is zero or negative reserves
  // nothing.
  if (bytes > 0) cells.reserve(static_cast<std::size_t>(std::min(bytes / least_record_bytes, cells_of_table)));
  const ChangesFileTarget target{year, t.YEAR_HOURS, c.GNAME, name, trim_blanks(c.OUTPUTFILENAME), trim_blanks(c.FLN)};
  const ChangesFileRead read = read_changes_records(file, target, cells);
  // The read status goes first, so a failed read is reported as an I/O error and not as a data
  // error.
  require(io, read.status, file);
  if (!read.problem.empty()) stop_on_data_error(read.problem);
  require(io, file.close(), file);
  return cells;
}

// Walks the cells once, one row at a time. Neither row nor location is range-checked here, so the
// cells must already have been checked against this table; were they not sorted by row, a row
// could be copied and noted more than once.
RevertOutcome put_back(HourlyTable& t, std::span<const RecordedChange> cells, MergeChanges* changes) {
  RevertOutcome outcome;
  outcome.locations.resize(static_cast<std::size_t>(t.NL));
  std::size_t i = 0;
  while (i < cells.size()) {
    const std::int32_t k = cells[i].row;
    const std::span<float> flows = t.row(k);
    // Has to happen before any cell of the row is changed, so that before() holds the old flows
    // when note_row is given the new ones.
    if (changes != nullptr) std::copy(flows.begin(), flows.end(), changes->before().begin());
    // Advances the same index as the outer loop. The first cell always matches k, so each round
    // consumes at least one.
    for (; i < cells.size() && cells[i].row == k; ++i) {
      const RecordedChange& cell = cells[i];
      float& value = flows[static_cast<std::size_t>(cell.location)];
      LocationRevert& r = outcome.locations[static_cast<std::size_t>(cell.location)];
      // Compares the values as the table writes them, not bit by bit, since the table's text may
      // carry fewer digits than a float. Reverting the same file twice finds the old values the
      // second time and leaves those cells, unless old and new are written alike.
      if (written_alike(value, cell.new_value)) {
        value = cell.old_value;
        ++r.put_back;
        ++outcome.put_back;
        // Rows start at 1, so 0 can mean that none was put back. With rows ascending, cells put
        // back at 5, 9 and 12 give first 5 and last 12.
        if (r.first_row == 0) r.first_row = k;
        r.last_row = k;
      } else {
        ++r.left;
        ++outcome.left;
        // Every cell left is counted, but only the first few are kept for the report; value still
        // holds what the table had.
        if (outcome.first_left.size() < left_cells_shown) {
          outcome.first_left.push_back({k, cell.location, value, cell.new_value});
        }
      }
    }
    if (changes != nullptr) changes->note_row(k, flows);
  }
  return outcome;
}

std::string revert_heading(std::string_view changes_name, std::string_view table_name, bool dry_run) {
  std::string line = dry_run ? " Dry run: nothing was written.  The revert of " : " Revert of ";
  line += changes_name;
  line += dry_run ? " would put back in " : ": put back in ";
  line += table_name;
  line += ", per location:";
  return line;
}

std::string revert_summary_line(std::string_view name, const LocationRevert& r, std::int32_t year) {
  std::string line = " ";
  line += name.empty() ? std::string_view("(blank)") : name;
  line += ": " + std::to_string(r.put_back) + " put back, " + std::to_string(r.left) + " left as they are";
  // With nothing put back both rows are 0, which is no hour of the table, so the dates are left
  // out.
  if (r.first_row > 0) {
    line += ", first put back ";
    append_iso_hour(line, hour_of_row(year, r.first_row));
    line += ", last ";
    append_iso_hour(line, hour_of_row(year, r.last_row));
  }
  return line;
}

std::string left_cells_line(const RevertOutcome& outcome, std::span<const FixedText<4>> GNAME, std::int32_t year) {
  if (outcome.left == 0) return {};
  std::string line = " Cells left as a later run or a person wrote them: " + std::to_string(outcome.left);
  for (const LeftCell& cell : outcome.first_left) {
    line += "; ";
    append_iso_hour(line, hour_of_row(year, cell.row));
    line += ' ';
    line += location_name(GNAME, cell.location);
    line += ": table holds ";
    append_table_value(line, cell.table_value);
    line += ", the changes file says ";
    append_table_value(line, cell.recorded_new);
  }
  // Eight cells left show five and then the dots; exactly five show no dots.
  if (outcome.left > static_cast<std::int64_t>(outcome.first_left.size())) line += "; ...";
  return line;
}

// Gives the totals over all locations, without the leading blank that the console lines carry.
std::string revert_report_line(std::string_view changes_name, const RevertOutcome& outcome) {
  std::string line = "Revert of ";
  line += changes_name;
  line += ": " + std::to_string(outcome.put_back) + " cells put back, " + std::to_string(outcome.left) + " left";
  return line;
}

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
#include "Utilities/changes_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "Utilities/merge_changes.h"
#include "Utilities/provider_rules.h"
#include "tablefile/table_format.h"
#include "tablefile/table_hours.h"
#include "textrecords/digit_blocks.h"
#include "textrecords/number_token.h"

namespace kestrune {
namespace {

constexpr std::size_t field_count = 4;  // time, location, old, new

// The fields of one record.  A field in quotes ("A,B", with "" for a quote)
// is taken out of them into a scratch text of its own, kept from record to
// record; any other field is a view of the record.
class RecordFields {
 public:
  RecordFields() {
    for (auto& s : unquoted_) s.reserve(16);
  }

  // False when the record has not exactly four fields, or a quote is not
  // closed where its field ends.  A quote is a field's only when the field
  // begins with it.
  bool split(std::string_view record) {
    std::size_t n = 0;
    std::size_t at = 0;
    for (;;) {
      if (n == field_count) return false;
      std::string_view& field = fields_[n];
      if (at < record.size() && record[at] == '"') {
        std::string& text = unquoted_[n];
        text.clear();
        ++at;
        for (;;) {
          if (at >= record.size()) return false;  // no closing quote
          if (record[at] == '"') {
            if (at + 1 < record.size() && record[at + 1] == '"') {
              text += '"';
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          text += record[at++];
        }
        field = text;
        if (at < record.size() && record[at] != ',') return false;
      } else {
        const std::size_t comma = record.find(',', at);
        const std::size_t end = comma == std::string_view::npos ? record.size() : comma;
        field = record.substr(at, end - at);
        at = end;
      }
      ++n;
      if (at >= record.size()) break;
      ++at;  // past the comma
      if (at == record.size()) {
        // A comma at the very end: one more, empty, field.
        if (n == field_count) return false;
        fields_[n++] = {};
        break;
      }
    }
    return n == field_count;
  }

  std::string_view operator[](std::size_t i) const noexcept { return fields_[i]; }

 private:
  std::array<std::string_view, field_count> fields_{};
  std::array<std::string, field_count> unquoted_;
};

// The configured names, sorted, for finding the column of a location: each
// name with its column, and whether another column has the same name.
struct NamedColumn {
  std::string_view name;
  std::int32_t column = 0;
  bool shared = false;
};

std::vector<NamedColumn> columns_by_name(std::span<const FixedText<4>> GNAME) {
  std::vector<NamedColumn> columns;
  columns.reserve(GNAME.size());
  for (std::size_t i = 0; i < GNAME.size(); ++i) {
    columns.push_back({trim_trailing(GNAME[i].view()), static_cast<std::int32_t>(i), false});
  }
  std::stable_sort(columns.begin(), columns.end(),
                   [](const NamedColumn& a, const NamedColumn& b) { return a.name < b.name; });
  for (std::size_t i = 1; i < columns.size(); ++i) {
    if (columns[i].name == columns[i - 1].name) columns[i].shared = columns[i - 1].shared = true;
  }
  return columns;
}

// A value of the changes file: empty for the missing marker, otherwise a
// number the table can hold, read as the table's own values are read.
bool table_value(std::string_view field, float& value) noexcept {
  if (field.empty()) {
    value = missing_value;
    return true;
  }
  return token_to_real(field, value) == IoStatus::Ok && table_holds(value);
}

class RecordReader {
 public:
  explicit RecordReader(const ChangesFileTarget& target)
      : target_(target),
        columns_(columns_by_name(target.GNAME)),
        shared_(target.GNAME.size(), 0),
        year_start_(row_end_hour(target.year, 0)) {
    for (const NamedColumn& c : columns_) shared_[static_cast<std::size_t>(c.column)] = c.shared ? 1 : 0;
  }

  // The problem of record `line`, or empty when it fits; `change` is then set.
  std::string read(std::string_view record, std::int32_t line, RecordedChange& change) {
    if (!fields_.split(record)) {
      return at_line(line) + "the line is not a record time,location,old,new (four fields, a quoted one closed)";
    }
    change.line = line;
    if (std::string problem = row_of(fields_[0], line, change.row); !problem.empty()) return problem;
    if (std::string problem = column_of(fields_[1], line, change.location); !problem.empty()) return problem;
    if (!table_value(fields_[2], change.old_value)) return value_problem("old", fields_[2], line);
    if (!table_value(fields_[3], change.new_value)) return value_problem("new", fields_[3], line);
    return {};
  }

  std::string at_line(std::int32_t line) const {
    return "kestrune: " + std::string(target_.changes_name) + " line " + std::to_string(line) + ": ";
  }

 private:
  // The records of a row come together: its time is read once.
  std::string row_of(std::string_view time, std::int32_t line, std::int32_t& row) {
    if (last_row_ > 0 && same_time(time)) {
      row = last_row_;
      return {};
    }
    // pandas writes its times back as 2024-03-03 05:00:00.
    std::string_view hour_text = time;
    if (hour_text.size() == 19 && hour_text.ends_with(":00")) hour_text.remove_suffix(3);
    std::int32_t hour = 0;
    if (hour_text.size() != 16 || !period_hour(hour_text, false, hour)) {
      return at_line(line) + "'" + std::string(time) + "' is no hour such as 2024-03-03T05:00";
    }
    const std::int32_t k = hour - year_start_;
    if (k < 1 || k > target_.rows) {
      return at_line(line) + std::string(time) + " is not an hour of the " + std::to_string(target_.year) +
             " table in " + std::string(target_.table_name) +
             "; revert a changes file with the --year of the run that wrote it";
    }
    row = k;
    if (time.size() <= last_time_.size()) {
      std::copy(time.begin(), time.end(), last_time_.begin());
      last_time_length_ = time.size();
      last_row_ = k;
    }
    return {};
  }

  bool same_time(std::string_view time) const noexcept {
    if (time.size() != last_time_length_) return false;
    if (time.size() == 16) {  // 2024-03-03T05:00, two words
      return load8(time.data()) == load8(last_time_.data()) && load8(time.data() + 8) == load8(last_time_.data() + 8);
    }
    return time == std::string_view(last_time_.data(), last_time_length_);
  }

  std::string column_of(std::string_view name, std::int32_t line, std::int32_t& column) {
    // The records of a row come in the order of the columns: the column
    // after the last one found is tried first.
    const std::size_t next = static_cast<std::size_t>(last_column_) + 1;
    if (next < target_.GNAME.size() && shared_[next] == 0 && trim_trailing(target_.GNAME[next].view()) == name) {
      column = last_column_ = static_cast<std::int32_t>(next);
      return {};
    }
    const auto found = std::lower_bound(columns_.begin(), columns_.end(), name,
                                        [](const NamedColumn& c, std::string_view n) { return c.name < n; });
    if (found == columns_.end() || found->name != name) {
      return at_line(line) + "location '" + std::string(name) + "' is none of the locations " +
             std::string(target_.configuration_name) + " configures for " + std::string(target_.table_name);
    }
    if (found->shared) {
      return at_line(line) + std::string(target_.configuration_name) + " configures the location '" +
             std::string(name) + "' more than once, and the changes file cannot say which of its columns it means";
    }
    column = last_column_ = found->column;
    return {};
  }

  std::string value_problem(std::string_view which, std::string_view field, std::int32_t line) const {
    return at_line(line) + "the " + std::string(which) + " value '" + std::string(field) +
           "' is no value the table can hold (a number above -10000000 and below 100000000, or empty where the "
           "cell is missing)";
  }

  const ChangesFileTarget& target_;
  std::vector<NamedColumn> columns_;
  std::vector<std::uint8_t> shared_;  // per column: 1 when another column has its name
  std::int32_t year_start_;
  RecordFields fields_;
  std::array<char, 19> last_time_{};
  std::size_t last_time_length_ = 0;
  std::int32_t last_row_ = 0;
  std::int32_t last_column_ = -1;
};

bool cell_before(const RecordedChange& a, const RecordedChange& b) noexcept {
  return a.row != b.row ? a.row < b.row : a.location < b.location;
}

}  // namespace

ChangesFileRead read_changes_records(RecordSource& file, const ChangesFileTarget& target,
                                     std::vector<RecordedChange>& cells) {
  ChangesFileRead result;
  RecordReader reader(target);
  std::string_view record;
  std::int32_t line = 1;
  IoStatus s = file.next_record(record);
  if (s == IoStatus::EndOfFile) {
    result.problem = "kestrune: " + std::string(target.changes_name) +
                     " is empty: a changes file begins with the line " + std::string(changes_heading);
    return result;
  }
  if (!ok(s) && s != IoStatus::SyntaxError) {
    result.status = s;
    return result;
  }
  // A heading saved by a spreadsheet may begin with the byte order mark.
  if (record.starts_with("\xEF\xBB\xBF")) record.remove_prefix(3);
  if (s != IoStatus::Ok || record != changes_heading) {
    result.problem = reader.at_line(line) + "the heading is not " + std::string(changes_heading) +
                     ": this is no changes file of kestrune";
    return result;
  }
  // More records than the table has cells name some cell twice: the reading
  // stops there, so memory stays within the table's cells however long the
  // file.
  const std::size_t most_cells = static_cast<std::size_t>(target.rows) * target.GNAME.size();
  while (cells.size() <= most_cells) {
    s = file.next_record(record);
    ++line;
    if (s == IoStatus::EndOfFile) break;
    if (s == IoStatus::SyntaxError) {
      result.problem = reader.at_line(line) + "the line is far too long for a record time,location,old,new";
      return result;
    }
    if (!ok(s)) {
      result.status = s;
      return result;
    }
    if (record.empty()) continue;  // a blank line names no cell
    RecordedChange change;
    result.problem = reader.read(record, line, change);
    if (!result.problem.empty()) return result;
    cells.push_back(change);
  }
  // A changes file is written in the order of the rows; one sorted again by
  // hand is taken all the same.
  if (!std::is_sorted(cells.begin(), cells.end(), cell_before)) {
    std::stable_sort(cells.begin(), cells.end(), cell_before);
  }
  const auto twice = std::adjacent_find(
      cells.begin(), cells.end(),
      [](const RecordedChange& a, const RecordedChange& b) { return a.row == b.row && a.location == b.location; });
  if (twice != cells.end()) {
    const RecordedChange& first = twice->line < (twice + 1)->line ? *twice : *(twice + 1);
    const RecordedChange& again = twice->line < (twice + 1)->line ? *(twice + 1) : *twice;
    std::string hour;
    append_iso_hour(hour, hour_of_row(target.year, first.row));
    result.problem = reader.at_line(again.line) + "the cell " + hour + " " +
                     std::string(trim_trailing(target.GNAME[static_cast<std::size_t>(first.location)].view())) +
                     " is named again (first on line " + std::to_string(first.line) +
                     "); a changes file names each cell once";
  }
  return result;
}

}  // namespace kestrune

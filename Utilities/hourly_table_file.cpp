// SPDX-License-Identifier: Apache-2.0
#include "Utilities/hourly_table_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "Utilities/hourly_table.h"
#include "Utilities/location_matching.h"
#include "Utilities/run_io.h"
#include "Utilities/table_check.h"
#include "common/gregorian_calendar.h"
#include "tablefile/canonical_cells.h"
#include "tablefile/row_shape.h"
#include "tablefile/table_format.h"
#include "tablefile/table_row.h"
#include "textrecords/edit_output.h"
#include "textrecords/formatted_io.h"
#include "textrecords/record_digest.h"
#include "textrecords/replacement_file.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;

std::string_view table_name(const Configuration& c) { return trim_blanks(c.OUTPUTFILENAME); }

// The table cannot be opened: the console line, then the error report with
// the system's reason and the stop message.
[[noreturn]] void cannot_open(RunIo& io, const Configuration& c, std::string_view text, std::size_t name_chars,
                              std::string_view reason) {
  say(io, {out(text), out(c.OUTPUTFILENAME.sub(1, name_chars))});
  // "Program aborted @ 42" is kept exactly as it stands on purpose: logs of years depend on it.
  stop_after_open_failure(io, table_name(c), reason, "Program aborted @ 42");
}

void write_header(RunIo& io, const Configuration& c, TextFile& file) {
  const OutItem items[] = {out(table_date_heading), out(std::span<const FixedText<4>>(c.GNAME))};
  const RepeatCount nl[] = {{"NL", c.NL}};
  const IoStatus s = formatted_write(file, layouts::table_header(), items, nl);
  require(io, s == IoStatus::RepeatCountError ? IoStatus::Ok : s, file);
}

IoStatus write_row(const HourlyTable& t, RecordSink& file, std::int32_t k) {
  const OutItem items[] = {out(t.label(k)), out(t.row(k))};
  const RepeatCount nl[] = {{"NL", t.NL}};
  const IoStatus s = formatted_write(file, layouts::table_row(), items, nl);
  return s == IoStatus::RepeatCountError ? IoStatus::Ok : s;  // no locations: the label alone
}

// A label never set holds character code 0, which the console shows as blanks.
TableLabel shown_label(const TableLabel& label) {
  TableLabel shown = label;
  std::replace(shown.data(), shown.data() + shown.size(), '\0', ' ');
  return shown;
}

// The locations of a note on values kept as missing: "(RIV2)",
// "(RIV2, CRK3)"; the console puts a blank between it and the line number.
std::string locations_in_note(const Configuration& c, std::span<const std::size_t> columns) {
  std::string text = "(";
  for (const std::size_t column : columns) {
    if (text.size() > 1) text += ", ";
    text += trim_blanks(c.GNAME[column].view());
  }
  text += ')';
  return text;
}

// Loads the table, checking it against the configuration and the run year
// as it goes: a file that does not fit stops the run before anything is
// written.
void load(RunIo& io, const Configuration& c, HourlyTable& t, const fs::path& path, RowValues values) {
  TextFile& file = t.reader;
  if (!ok(file.open(path, OpenMode::ReadExisting, table_name(c)))) {
    cannot_open(io, c, "Problems opening :", 40, file.reason());
  }
  const TableNames names{table_name(c), trim_blanks(c.FLN), std::min(c.NL_given, 0)};
  // A line longer than a line of this table can be is passed over without
  // being held, and stops the run.
  file.limit_record_length(longest_table_line(c.NL));
  const auto too_long = [&](std::size_t line) {
    stop_on_data_error("kestrune: " + std::string(table_name(c)) + " line " + std::to_string(line) +
                       " is longer than a line of a table of " + std::to_string(c.NL) + " locations can be (" +
                       std::to_string(longest_table_line(c.NL)) + " characters): check the table file name in " +
                       std::string(trim_blanks(c.FLN)) + ", or mend the line");
  };

  std::string_view header;
  const IoStatus header_read = file.next_record(header);
  if (header_read == IoStatus::SyntaxError) too_long(1);
  require(io, header_read, file);
  if (const std::string mismatch = header_mismatch(header, c.GNAME, names); !mismatch.empty()) {
    stop_on_data_error(mismatch);
  }

  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  GREGORIAN(t.JDAY1, year, month, day);

  // Each row must line up with the columns the header names (a table whose
  // header names fewer, locations having been added, has shorter rows).
  const std::size_t needed = row_length_needed(header_columns(header));
  const auto nl = static_cast<std::size_t>(c.NL);
  std::vector<std::size_t> unreadable;
  RowLabelCheck labels(t.JDAY1);
  std::int32_t k = 1;
  // Only the end of the file, or a full table, ends the load.
  while (k <= max_rows) {
    std::string_view record;
    const IoStatus read = file.next_record(record);
    if (read == IoStatus::EndOfFile) break;
    if (read == IoStatus::SyntaxError) too_long(static_cast<std::size_t>(k) + 1);
    // A failing disk is no end of the table: taking it for one would drop the
    // rows after it at the rewrite.
    require(io, read, file);
    const auto line = static_cast<std::int32_t>(file.records_read());
    if (values == RowValues::LeftInFile && record.size() >= needed && canonical_row(record, nl) &&
        !label_has_control_character(record.data())) {
      // The row reads back to its own text: it stays in the file, label and
      // values, and only its label is checked now.
      t.in_file[static_cast<std::size_t>(k)] = true;
      ++t.rows_in_file;
      t.in_file_digest.add(record);
      if (const TableLabel label(record.substr(0, table_label_width)); !labels.fits(label.view(), k)) {
        stop_on_data_error(label_mismatch(label.view(), k, line, year, names));
      }
      ++k;
      continue;
    }
    if (const RowShape shape = read_table_row(record, needed, t.label(k), t.row(k), unreadable);
        shape.fault != RowShape::Fault::None) {
      stop_on_data_error(row_shape_message(io.program, shape, names.table, static_cast<std::size_t>(line), c.GNAME));
    } else if (!unreadable.empty()) {
      say(io, {out("Unreadable value kept as missing at line "), out(line), out(locations_in_note(c, unreadable))});
    }
    if (!labels.fits(t.label(k).view(), k)) {
      stop_on_data_error(label_mismatch(t.label(k).view(), k, line, year, names));
    }
    ++k;
  }
  leave_rows_missing(t, k);
  say(io, {out("Found end of existing "), out(c.OUTPUTFILENAME.sub(1, 40))});
  say(io, {out("Got to line "), out(k - 1), out(shown_label(t.label(k)))});
  say(io, {out("Set file length to "), out(k - 1), out(" hours")});
  require(io, file.close(), file);
  t.NHOURS = k - 1;
}

// A new table goes through a temporary file as the rewrite does: a creation
// that fails part way leaves no table rather than a cut one.
void create(RunIo& io, const Configuration& c, HourlyTable& t, const fs::path& path) {
  if (path.empty()) {
    // A blank name names no file: the open of it says why.
    TextFile none;
    (void)none.open(path, OpenMode::ReadWrite, table_name(c));
    cannot_open(io, c, "Problems opening :", 50, none.reason());
  }
  if (io.dry_run) {
    // The rows a creation would write, in memory only.
    leave_rows_missing(t, 1);
    for (std::int32_t k = 1; k <= t.NHOURS; ++k) t.label(k).assign(placeholder_label);
    t.NHOURS = t.YEAR_HOURS;
    return;
  }
  ReplacementFile file;
  if (!ok(file.create(path, table_name(c)))) cannot_open(io, c, "Problems opening :", 50, file.reason());
  write_header(io, c, file.records());
  leave_rows_missing(t, 1);
  for (std::int32_t k = 1; k <= t.NHOURS; ++k) {
    t.label(k).assign(placeholder_label);
    require(io, write_row(t, file.records(), k), file.records());
  }
  const IoStatus committed = file.commit();
  require(io, committed, table_name(c), file.reason());
  t.NHOURS = t.YEAR_HOURS;
}

// The records of the rows the load left in the table file, read again in
// step with the rewrite, which asks for them by rising row number.
class RowsInFile {
 public:
  RowsInFile(RunIo& io, const Configuration& c, HourlyTable& t)
      : io_(io), c_(c), t_(t), reading_(t.rows_in_file > 0), file_(t.reader) {
    if (!reading_) return;
    const IoStatus opened = file_.open(path_in_run(io, c.OUTPUTFILENAME), OpenMode::ReadExisting, table_name(c));
    if (opened == IoStatus::FileNotFound) changed();
    require(io, opened, file_);
    file_.limit_record_length(longest_table_line(c.NL));
    std::string_view header;
    read(header);
  }

  // The record of row k, a row the load left in the file.
  std::string_view record(std::int32_t k) {
    std::string_view row;
    for (; row_ < k; ++row_) read(row);
    digest_.add(row);
    return row;
  }

  // Stops the run unless the rows read again are those the load read (the
  // rows merged into among them, whose values were read again, too).
  void check_unchanged() {
    if (!reading_) return;
    if (!digest_.same_as(t_.in_file_digest)) changed();
    require(io_, file_.close(), file_);
  }

 private:
  void read(std::string_view& record) {
    const IoStatus s = file_.next_record(record);
    if (s == IoStatus::EndOfFile || s == IoStatus::SyntaxError) changed();  // shorter, or a line too long
    require(io_, s, file_);
  }

  // The file is no longer what the load read: a table made of both would be
  // neither, so the old one is kept as it now stands.
  [[noreturn]] void changed() {
    stop_on_data_error("kestrune: " + std::string(table_name(c_)) +
                       " changed while this run was merging into it; it is left as it now stands: run again");
  }

  RunIo& io_;
  const Configuration& c_;
  const HourlyTable& t_;
  bool reading_;  // rows were left in the file when the rewrite began
  TextFile& file_;
  std::int32_t row_ = 0;
  RecordDigest digest_;
};

// Makes row k, if the load left it in the file, either a row to copy (true:
// its record is in `record`) or an ordinary row with its values read now.
// `merged` says whether a record touches the row.  A row left in the file
// has its label in its record; only a record stored in the row names it
// anew (store_record names the row with its values), so a row no record
// touches keeps its label and one a record touches has the record's.
bool copy_row(HourlyTable& t, RowsInFile& rows, std::int32_t k, bool merged, std::string_view& record) {
  const auto at = static_cast<std::size_t>(k);
  if (!t.in_file[at]) return false;
  record = rows.record(k);
  if (!merged) return true;
  read_canonical_row(record, t.row(k));
  t.in_file[at] = false;
  --t.rows_in_file;
  return false;
}

// Row k, left in the file and merged into, as writing its merged values
// gives it, without reading them: its text with the label the row has now
// and each cell the merge replaces written anew.  Every other cell reads
// back to its own text, so it stands as it is.  The cells are written
// through `values` (NL floats) in as few calls as the row allows: when the
// merge replaces at least half of them, the whole row at once (a cell it
// keeps is written as minus zero, then given back its text from the
// record), since eight neighbours go as one step; otherwise each run of
// replaced neighbours on its own.
void splice_row(std::string& text, std::vector<float>& values, std::string_view record, const HourlyTable& t,
                const ProviderData& p, std::int32_t k) {
  text.assign(record);
  std::memcpy(text.data(), t.label(k).data(), table_label_width);
  if (!p.has_row(k)) return;
  const std::span<const float> provider = p.row(k);
  const std::size_t nl = t.JENTRY.size();
  // A value the merge takes is above zero, so a kept cell is the one whose
  // value has its sign bit set.
  std::size_t replaced = 0;
  for (std::size_t i = 0; i < nl; ++i) {
    if (merged_value(provider, t.JENTRY, i, values[i])) {
      ++replaced;
    } else {
      values[i] = -0.0F;
    }
  }
  const auto kept = [&](std::size_t i) { return std::signbit(values[i]); };
  char* const cells = text.data() + table_label_width;
  const auto cell = [](std::size_t i) { return i * table_value_width; };
  if (replaced == 0) return;
  if (2 * replaced >= nl) {
    write_real_fields_over(cells, values.data(), nl, table_value_width, table_value_decimals);
    for (std::size_t i = 0; i < nl; ++i) {
      if (kept(i)) std::memcpy(cells + cell(i), record.data() + table_label_width + cell(i), table_value_width);
    }
    return;
  }
  for (std::size_t i = 0; i < nl;) {
    if (kept(i)) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < nl && !kept(end)) ++end;
    write_real_fields_over(cells + cell(i), values.data() + i, end - i, table_value_width, table_value_decimals);
    i = end + 1;  // cell `end`, if any, is kept
  }
}

// The new table goes to a temporary file that replaces the old one only
// once it is complete and on disk; a failure on the way, or an interrupt,
// removes it and leaves the old table as it was.  `merges(k)` says whether
// row k is merged into, `before_row(k)` is called just before row k is
// written and `copied_row(k)` for a row copied as it stands.
// With `provider` (a merge that notes no changes), a row left in the file
// that a record merges into is spliced (splice_row) rather than read and
// written.
template <typename Merges, typename BeforeRow, typename CopiedRow>
void replace_table(RunIo& io, const Configuration& c, HourlyTable& t, Merges&& merges, BeforeRow&& before_row,
                   CopiedRow&& copied_row, const ProviderData* provider = nullptr) {
  RowsInFile rows(io, c, t);
  ReplacementFile file;
  if (!ok(file.create(path_in_run(io, c.OUTPUTFILENAME), table_name(c)))) {
    cannot_open(io, c, "Problems opening ", 40, file.reason());
  }
  write_header(io, c, file.records());
  std::string_view record;
  std::string spliced;
  std::vector<float> values(provider != nullptr ? t.JENTRY.size() : 0);
  for (std::int32_t k = 1; k <= t.NHOURS; ++k) {
    if (provider != nullptr && t.in_file[static_cast<std::size_t>(k)] && merges(k)) {
      splice_row(spliced, values, rows.record(k), t, *provider, k);
      require(io, file.records().write_record(spliced), file.records());
      continue;
    }
    if (copy_row(t, rows, k, merges(k), record)) {
      require(io, file.records().write_record(record), file.records());
      copied_row(k);
      continue;
    }
    before_row(k);
    require(io, write_row(t, file.records(), k), file.records());
  }
  rows.check_unchanged();
  const IoStatus committed = file.commit();
  require(io, committed, table_name(c), file.reason());
}

}  // namespace

RowValues row_values_for_merge(const RunIo& io, const Configuration& c, bool noted) {
  if (!noted) return RowValues::LeftInFile;
  std::error_code ec;
  const auto table = fs::file_size(path_in_run(io, c.OUTPUTFILENAME), ec);
  if (ec) return RowValues::LeftInFile;  // no table yet: nothing is left anywhere
  const auto provider = fs::file_size(path_in_run(io, c.INPUTFILENAME), ec);
  return !ec && provider >= table / 8 ? RowValues::Read : RowValues::LeftInFile;
}

void load_or_create_table_file(RunIo& io, RunLocks& locks, const Configuration& c, HourlyTable& t, MissingTable missing,
                               RowValues values) {
  const fs::path path = path_in_run(io, c.OUTPUTFILENAME);
  // The provider's file named as the table would be replaced by a table (or
  // a table created where the provider's file is expected).
  if (const fs::path provider = path_in_run(io, c.INPUTFILENAME); !path.empty() && !provider.empty()) {
    if (names_one_file(path, provider)) {
      std::string message = "kestrune: ";
      message += trim_blanks(c.FLN);
      message += " names ";
      if (const std::string_view provider_name = trim_blanks(c.INPUTFILENAME); provider_name == table_name(c)) {
        message += table_name(c);
        message += " as both the provider file and the table file";
      } else {
        // Two names (links) of one file: each as the configuration gives it.
        message += provider_name;
        message += " as the provider file and ";
        message += table_name(c);
        message += " as the table file, which are one file";
      }
      message += "; give the table a file name of its own";
      stop_on_data_error(message);
    }
  }
  // A link to nothing (its share not mounted, say) or a loop is never
  // replaced by a new table: the run would go on with a local file and the
  // real table would never be written again.
  if (const std::string link = ReplacementFile::unfollowable_link(path); !link.empty()) {
    cannot_open(io, c, "Problems opening :", 50, link);
  }
  locks.lock_table_directory(io, path);
  // With the table's directory locked no other run is writing a temporary
  // file of this table: any there is a run's that was killed.
  if (!io.dry_run) ReplacementFile::remove_leftovers(path);
  std::error_code ec;
  if (missing == MissingTable::Refuse || fs::exists(path, ec)) {
    load(io, c, t, path, values);
  } else {
    create(io, c, t, path);
  }
  say(io, {out("# hours found ="), out(t.NHOURS)});
  say(io, {});
  say(io, {out("flows today:")});
}

void rewrite_table_file(RunIo& io, const Configuration& c, HourlyTable& t, const ProviderData& p,
                        MergeChanges* changes) {
  const auto merges = [&p](std::int32_t k) { return p.has_row(k); };
  const auto merge_and_note = [&t, &p, changes](std::int32_t k) {
    const std::span<float> flows = t.row(k);
    std::copy(flows.begin(), flows.end(), changes->before().begin());
    if (p.has_row(k)) merge_row(flows, p.row(k), t.JENTRY);
    changes->note_row(k, flows);
  };
  const auto note_copied = [changes](std::int32_t) {
    if (changes != nullptr) changes->note_unchanged_row();
  };
  if (io.dry_run) {
    RowsInFile rows(io, c, t);
    std::string_view record;
    for (std::int32_t k = 1; k <= t.NHOURS; ++k) {
      if (copy_row(t, rows, k, p.has_row(k), record)) {
        note_copied(k);
      } else if (changes == nullptr) {
        if (p.has_row(k)) merge_row(t.row(k), p.row(k), t.JENTRY);
      } else {
        merge_and_note(k);
      }
    }
    rows.check_unchanged();
    return;
  }
  if (changes == nullptr) {
    replace_table(
        io, c, t, merges,
        [&t, &p](std::int32_t k) {
          if (p.has_row(k)) merge_row(t.row(k), p.row(k), t.JENTRY);  // a row no record filled changes nothing
        },
        note_copied, &p);
  } else {
    replace_table(io, c, t, merges, merge_and_note, note_copied);
  }
}

void write_table_file(RunIo& io, const Configuration& c, HourlyTable& t) {
  if (io.dry_run) return;
  replace_table(
      io, c, t, [](std::int32_t) { return false; }, [](std::int32_t) {}, [](std::int32_t) {});
}

}  // namespace kestrune

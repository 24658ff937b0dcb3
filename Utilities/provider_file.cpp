// SPDX-License-Identifier: Apache-2.0
#include "Utilities/provider_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <system_error>

#include "Utilities/hourly_table.h"
#include "Utilities/layouts.h"
#include "Utilities/provider_record.h"
#include "Utilities/provider_rules.h"
#include "Utilities/run_io.h"
#include "Utilities/run_report.h"
#include "Utilities/text_integer.h"
#include "tablefile/table_label.h"
#include "textrecords/characters.h"
#include "textrecords/formatted_io.h"
#include "textrecords/list_input.h"
#include "textrecords/list_output.h"

namespace kestrune {
namespace {

// No provider record needs a line anywhere near this long (99 values and a
// date and an hour take a few kilobytes at most); a longer line is reported
// as unreadable without being held in memory whole.
constexpr std::size_t longest_provider_line = std::size_t{1} << 20;

void open_provider_file(RunIo& io, const ProviderFileSettings& settings, TextFile& missing_data, TextFile& file) {
  const FixedText<128>& INPUTFILENAME = settings.INPUTFILENAME;
  say(io, {out("Input file: "), out(INPUTFILENAME.sub(1, 60))});
  const std::filesystem::path path = path_in_run(io, INPUTFILENAME);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // The console line and "99999" say neither the file nor what to do: one
    // line on the error stream before them does.
    if (trim_blanks(INPUTFILENAME).empty()) {
      io.errors << "kestrune: line 2 of " << settings.configuration
                << " names no provider file (characters 13 to 72 are blank): put the provider file's name there\n";
    } else {
      io.errors << "kestrune: the provider file " << trim_blanks(INPUTFILENAME) << " is not there ("
                << (ec ? ec.message() : std::string("No such file or directory")) << "); line 2 of "
                << settings.configuration
                << " names it: put the provider's file there, or correct its name on that line" << '\n';
    }
    say(io, {out(" input file #"), out(unset_number), out(" not found")});
    stop("99999", 99999);
  }
  if (!ok(file.open(path, OpenMode::ReadExisting, trim_blanks(INPUTFILENAME)))) {
    say(io, {out("Problems opening "), out(INPUTFILENAME)});
    stop_after_open_failure(io, trim_blanks(INPUTFILENAME), file.reason());
  }
  file.limit_record_length(longest_provider_line);
  say(io, {out("Opened :"), out(INPUTFILENAME.sub(1, 60))});
  const OutItem opened[] = {out("opened "), out(unset_number), out(INPUTFILENAME.sub(1, 60))};
  if (!io.dry_run) require(io, list_write(missing_data, opened), missing_data);
}

void read_header(RunIo& io, TextFile& missing_data, ProviderData& p) {
  for (auto& entry : p.ENTRY) entry.assign({});
  // The header record; only its split into entries is kept.
  FixedText<2048> LINE;
  const InItem line[] = {in(LINE)};
  require(io, formatted_read(p.file, layouts::provider_header(), line), p.file);
  {
    TextValueSource header(LINE);
    const InItem entries[] = {in(std::span<FixedText<12>>(p.ENTRY))};
    (void)list_read(header, entries);  // fewer than 99 names is normal
  }
  const OutItem echo[] = {out(std::span<const FixedText<12>>(p.ENTRY))};
  if (!io.dry_run) require(io, formatted_write(missing_data, layouts::entries_echo(), echo), missing_data);
  (void)formatted_write(io.console, layouts::entries_echo(), echo);

  say(io, {out("Count the # of columns")});
  std::int32_t j = 0;
  for (const auto& entry : p.ENTRY) {
    if (entry.blank()) continue;
    ++j;
    say(io, {out(j), out(p.ENTRY[static_cast<std::size_t>(j - 1)])});
  }
  say(io, {out("found "), out(j), out(" data columns")});
  // With no column at all there is no last entry to show: a blank one stands in.
  const FixedText<12> none;
  say(io, {out("last entry = "), out(j > 0 ? p.ENTRY[static_cast<std::size_t>(j - 1)] : none)});
  p.NCOL = j;
}

void create_provider_storage(ProviderData& p) {
  // Says "flow" for QVFLOW too: kept exactly as it stands on purpose (logs of years depend on it).
  create_or_stop("**Allocation failed for flow**", [&p] {
    p.VALUE.assign(static_cast<std::size_t>(p.NCOL), missing_value);
    const std::size_t count = static_cast<std::size_t>(max_rows) * static_cast<std::size_t>(p.NCOL);
    // Only rows that receive a record are written.  A provider file at least
    // as large as the block is taken to hold the year's records, filling it
    // through; a smaller one cannot fill even half of it (each value takes
    // at least two characters for its four bytes).
    const long long left = p.file.unread_bytes();
    const bool through = left >= 0 && static_cast<unsigned long long>(left) >= count * sizeof(float);
    p.QVFLOW.allocate(count, through ? Filling::Through : Filling::Rows);
    p.stored.assign(static_cast<std::size_t>(max_rows) + 1, 0);
  });
}

// Row k takes the record's date and hour as its label and its values; a
// value the table cannot hold is taken as missing.  Returns how many were.
std::int32_t store_record(HourlyTable& t, ProviderData& p, std::int32_t k) {
  t.label(k) = timestamp_label(p.YYYY, p.MM, p.DD, p.HH);
  const std::span<float> row = p.take_row(k);
  std::copy(p.VALUE.begin(), p.VALUE.end(), row.begin());
  const std::int32_t unheld = count_unheld(p.VALUE);
  if (unheld > 0)
    std::replace_if(
        row.begin(), row.end(), [](float v) { return !table_holds(v); }, missing_value);
  return unheld;
}

DataRecord placed(HourlyTable& t, ProviderData& p, const Placement& where, IoStatus status) {
  DataRecord r;
  r.status = status;
  r.row = where.row;
  switch (where.place) {
    case RecordPlace::Row:
      r.kind = ok(status) ? RecordKind::Stored : RecordKind::StoredUnreadable;
      r.unheld_values = store_record(t, p, where.row);
      break;
    case RecordPlace::ImpossibleTime:
      r.kind = ok(status) ? RecordKind::ImpossibleTime : RecordKind::Unreadable;
      break;
    case RecordPlace::OutsideTable:
      r.kind = ok(status) ? RecordKind::OutsideTable : RecordKind::Unreadable;
      break;
  }
  return r;
}

// A line of blanks and tabs only gives no value.
bool blank_line(std::string_view line) noexcept {
  return std::all_of(line.begin(), line.end(), [](char c) { return charclass::is_blank(c); });
}

std::int32_t table_rows(const HourlyTable& t) noexcept { return std::min(t.NHOURS, max_rows); }

// A plain record (provider_record.h) gives what the general read gives: its
// tokens, its date and hour, its values, and no status to report.  A record
// that is not stored has its values only checked.  False, with nothing
// changed that the general way does not set again, when the record is not
// plain.
bool take_plain_record(HourlyTable& t, ProviderData& p, std::string_view record, DataRecord& taken) {
  PlainRecordStart start;
  if (!scan_plain_start(record, start)) return false;
  const Placement where = place_record(t.JDAY1, table_rows(t), start.year, start.month, start.day, start.hour);
  if (where.place == RecordPlace::Row) {
    if (!convert_plain_values(start.values, p.VALUE)) return false;
  } else if (!check_plain_values(start.values, p.VALUE.size())) {
    return false;
  }
  p.STUFF1.assign(start.date);
  p.STUFF2.assign(start.time);
  p.YYYY = start.year;
  p.MM = start.month;
  p.DD = start.day;
  p.HH = start.hour;
  taken = placed(t, p, where, IoStatus::Ok);
  return true;
}

}  // namespace

ProviderLines::ProviderLines(TextFile& file) noexcept : file_(file) {}

IoStatus ProviderLines::start(std::string_view& line) {
  if (held_) {
    held_ = false;
    first_ = held_line_;
    first_status_ = IoStatus::Ok;
    line_ = held_number_;
  } else {
    first_status_ = file_.next_record(first_);
    line_ = file_.records_read();
  }
  handed_ = false;
  cut_ = false;
  content_ = !blank_line(first_);
  line = first_;
  return first_status_;
}

IoStatus ProviderLines::next_record(std::string_view& record) {
  if (!handed_) {
    handed_ = true;
    record = first_;
    return first_status_;
  }
  std::string_view line;
  const IoStatus s = file_.next_record(line);
  if (s == IoStatus::EndOfFile) {
    cut_ = content_;
    return s;
  }
  if (!ok(s)) return s;
  if (content_ && begins_with_date(line)) {
    // The next record's first line: held for it, and this record ends short.
    held_ = true;
    held_line_ = line;
    held_number_ = file_.records_read();
    cut_ = true;
    return IoStatus::EndOfFile;
  }
  if (!content_ && !blank_line(line)) {
    content_ = true;  // blank lines before a record are passed over
    line_ = file_.records_read();
  }
  record = line;
  return s;
}

DataRecord take_data_record(ProviderLines& lines, HourlyTable& t, ProviderData& p, bool quick) {
  DataRecord taken;
  std::string_view record;
  const IoStatus first = lines.start(record);
  if (first == IoStatus::EndOfFile) return taken;
  if (quick && ok(first) && take_plain_record(t, p, record, taken)) {
    taken.line = lines.line();
    return taken;
  }

  // Values a record does not give count as missing for that record.
  std::fill(p.VALUE.begin(), p.VALUE.end(), missing_value);
  p.STUFF1.assign({});
  p.STUFF2.assign({});
  const InItem items[] = {in(p.STUFF1), in(p.STUFF2), in(std::span<float>(p.VALUE))};
  const IoStatus status = list_read(lines, items);
  taken.line = lines.line();
  taken.status = status;
  if (status == IoStatus::EndOfFile) {
    // Cut short by the next record's date or by the end of the file: none of
    // its values is stored.  Blank lines at the end are no record.
    taken.kind = lines.cut() ? RecordKind::Unreadable : RecordKind::End;
    return taken;
  }
  if (status == IoStatus::ReadError) {
    taken.kind = RecordKind::ReadError;
    return taken;
  }

  const IoStatus parts[] = {read_integer(p.STUFF1.sub(1, 4), p.YYYY), read_integer(p.STUFF1.sub(6, 7), p.MM),
                            read_integer(p.STUFF1.sub(9, 10), p.DD), read_integer(p.STUFF2.sub(1, 2), p.HH)};
  // A record without a readable date and hour has no row: it is passed
  // over, and reported with the status of its own read when that failed.
  const auto failed = std::find_if(std::begin(parts), std::end(parts), [](IoStatus s) { return !ok(s); });
  if (failed != std::end(parts)) {
    taken.kind = RecordKind::Unreadable;
    if (ok(status)) taken.status = *failed;
    return taken;
  }
  DataRecord r = placed(t, p, place_record(t.JDAY1, table_rows(t), p.YYYY, p.MM, p.DD, p.HH), status);
  r.line = taken.line;
  return r;
}

namespace {

// What a run passed over, said once after the provider read.
class PassedOverKind {
 public:
  void add(std::size_t line, std::int64_t count = 1) {
    if (count <= 0) return;
    count_ += count;
    if (shown_ > 0 && lines_[shown_ - 1] == line) return;  // values of one record: its line once
    if (shown_ < lines_.size()) {
      lines_[shown_++] = line;
    } else {
      more_ = true;
    }
  }
  std::int64_t count() const noexcept { return count_; }

  // "<what>: N[ (detail)], line(s) a, b, c, d, e[, ...]"
  void say(RunIo& io, std::string_view what, std::string_view detail = {}) const {
    if (count_ == 0) return;
    std::string text = " ";
    text += what;
    text += ": ";
    text += std::to_string(count_);
    if (!detail.empty()) {
      text += " (";
      text += detail;
      text += ')';
    }
    text += shown_ == 1 ? ", line " : ", lines ";
    for (std::size_t i = 0; i < shown_; ++i) {
      if (i > 0) text += ", ";
      text += std::to_string(lines_[i]);
    }
    if (more_) text += ", ...";
    (void)io.console.write_record(text);
  }

 private:
  std::int64_t count_ = 0;
  std::array<std::size_t, 5> lines_{};
  std::size_t shown_ = 0;
  bool more_ = false;  // lines beyond the first five
};

// A record's date and hour, kept as read and shown only once.
struct RecordHour {
  std::int32_t year = 0, month = 0, day = 0, hour = 0;
  std::string shown() const { return std::string(timestamp_label(year, month, day, hour).sub(1, 16)); }
};

struct PassedOver {
  PassedOverKind outside, unreadable, impossible, unheld;
  RecordHour first_outside, last_outside;

  void say(RunIo& io) const {
    std::string span = first_outside.shown();
    if (outside.count() > 1) span = "first " + span + ", last " + last_outside.shown();
    outside.say(io, "Records outside this year's table", span);
    unreadable.say(io, "Unreadable records");
    impossible.say(io, "Records with an impossible date or hour");
    unheld.say(io, "Values not finite or too large for the table, taken as missing");
  }
};

void report_garbage(RunIo& io, bool hourlysrc, IoStatus status) {
  append_to_run_report(io, hourlysrc ? garbage_hourlysrc_line : garbage_hourlyc_line);
  say(io, {out(code(status))});
}

void read_data_records(RunIo& io, bool hourlysrc, HourlyTable& t, ProviderData& p) {
  ProviderLines lines(p.file);
  PassedOver passed;
  for (;;) {
    const DataRecord r = take_data_record(lines, t, p, true);
    switch (r.kind) {
      case RecordKind::End:
        passed.say(io);
        return;
      case RecordKind::ReadError:
        require(io, r.status, p.file);
        break;
      case RecordKind::Stored:
        break;
      case RecordKind::StoredUnreadable:
      case RecordKind::Unreadable:
        report_garbage(io, hourlysrc, r.status);
        passed.unreadable.add(r.line);
        break;
      case RecordKind::ImpossibleTime:
        // Reported as a record that cannot be read: a date no clock shows.
        report_garbage(io, hourlysrc, IoStatus::ConversionError);
        passed.impossible.add(r.line);
        break;
      case RecordKind::OutsideTable:
        passed.last_outside = {p.YYYY, p.MM, p.DD, p.HH};
        if (passed.outside.count() == 0) passed.first_outside = passed.last_outside;
        passed.outside.add(r.line);
        break;
    }
    passed.unheld.add(r.line, r.unheld_values);
  }
}

}  // namespace

void read_provider_file(RunIo& io, const ProviderFileSettings& settings, TextFile& missing_data, HourlyTable& t,
                        ProviderData& p) {
  open_provider_file(io, settings, missing_data, p.file);
  read_header(io, missing_data, p);
  create_provider_storage(p);
  read_data_records(io, settings.hourlysrc, t, p);
}

}  // namespace kestrune

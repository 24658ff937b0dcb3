#include "Utilities/hourly_table_file.h"

#include <filesystem>
#include <span>
#include <system_error>

#include "Utilities/hourly_table.h"
#include "Utilities/layouts.h"
#include "Utilities/location_matching.h"
#include "Utilities/run_io.h"
#include "Utilities/table_row.h"
#include "textrecords/formatted_io.h"
#include "textrecords/list_input.h"
#include "textrecords/replacement_file.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;

std::string_view table_name(const Configuration& c) { return trim_blanks(c.OUTPUTFILENAME); }

[[noreturn]] void cannot_open(RunIo& io, const Configuration& c, std::string_view text, std::size_t name_chars) {
  say(io, {out(text), out(c.OUTPUTFILENAME.sub(1, name_chars))});
  stop("Program aborted @ 42");
}

void write_header(RunIo& io, const Configuration& c, TextFile& file) {
  const OutItem items[] = {out(" date & time"), out(std::span<const FixedText<4>>(c.GNAME))};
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

void load(RunIo& io, const Configuration& c, HourlyTable& t, const fs::path& path) {
  TextFile file;
  if (!ok(file.open(path, OpenMode::ReadExisting, table_name(c)))) cannot_open(io, c, "Problems opening :", 40);

  FixedText<19> header;
  const InItem header_item[] = {in(header)};
  require(io, list_read(file, header_item), file);

  std::int32_t k = 1;
  // Only the end of the file, or a full table, ends the load.
  while (k <= max_rows) {
    std::string_view record;
    const IoStatus read = file.next_record(record);
    if (read == IoStatus::EndOfFile) break;
    // A failing disk is no end of the table: taking it for one would drop the
    // rows after it at the rewrite.
    require(io, read, file);
    if (read_table_row(record, t.label(k), t.row(k))) {
      say(io, {out("Unreadable value kept as missing at line "), out(static_cast<std::int32_t>(file.records_read()))});
    }
    ++k;
  }
  leave_rows_missing(t, k);
  say(io, {out("Found end of existing "), out(c.OUTPUTFILENAME.sub(1, 40))});
  say(io, {out("Got to line "), out(k - 1), out(t.label(k))});
  say(io, {out("Set file length to "), out(k - 1), out(" hours")});
  require(io, file.close(), file);
  t.NHOURS = k - 1;
}

void create(RunIo& io, const Configuration& c, HourlyTable& t, const fs::path& path) {
  TextFile file;
  if (!ok(file.open(path, OpenMode::ReadWrite, table_name(c)))) cannot_open(io, c, "Problems opening :", 50);
  write_header(io, c, file);
  leave_rows_missing(t, 1);
  for (std::int32_t k = 1; k <= t.NHOURS; ++k) {
    t.label(k).assign(placeholder_label);
    require(io, write_row(t, file, k), file);
  }
  require(io, file.close(), file);
  t.NHOURS = t.YEAR_HOURS;
}

}  // namespace

void load_or_create_table_file(RunIo& io, RunLocks& locks, const Configuration& c, HourlyTable& t) {
  const fs::path path = path_in_run(io, c.OUTPUTFILENAME);
  locks.lock_table_directory(path);
  std::error_code ec;
  if (fs::exists(path, ec)) {
    load(io, c, t, path);
  } else {
    create(io, c, t, path);
  }
  say(io, {out("# hours found ="), out(t.NHOURS)});
  say(io, {});
  say(io, {out("flows today:")});
}

void rewrite_table_file(RunIo& io, const Configuration& c, HourlyTable& t, const ProviderData& p) {
  // The new table goes to a temporary file that replaces the old one only
  // once it is complete and on disk; a failure on the way, or an interrupt,
  // removes it and leaves the old table as it was.
  ReplacementFile file;
  if (!ok(file.create(path_in_run(io, c.OUTPUTFILENAME), table_name(c)))) {
    cannot_open(io, c, "Problems opening ", 40);
  }
  write_header(io, c, file.records());
  for (std::int32_t k = 1; k <= t.NHOURS; ++k) {
    if (p.has_row(k)) merge_row(t.row(k), p.row(k), t.JENTRY);  // a row no record filled changes nothing
    require(io, write_row(t, file.records(), k), file.records());
  }
  const IoStatus committed = file.commit();
  require(io, committed, table_name(c), file.reason());
}

}  // namespace kestrune

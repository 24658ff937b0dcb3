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

std::string_view table_name(const RunState& run) { return trim_blanks(run.config.OUTPUTFILENAME); }

[[noreturn]] void cannot_open(RunState& run, std::string_view text, std::size_t name_chars) {
  say(run, {out(text), out(run.config.OUTPUTFILENAME.sub(1, name_chars))});
  stop("Program aborted @ 42");
}

void write_header(RunState& run, TextFile& file) {
  const OutItem items[] = {out(std::string_view(" date & time")),
                           out(std::span<const FixedText<4>>(run.config.GNAME))};
  const RepeatCount nl[] = {{"NL", run.config.NL}};
  const IoStatus s = formatted_write(file, layouts::table_header(), items, nl);
  require(run, s == IoStatus::RepeatCountError ? IoStatus::Ok : s, file);
}

IoStatus write_row(RunState& run, RecordSink& file, std::int32_t k) {
  const OutItem items[] = {out(run.table.DATE_TIME[static_cast<std::size_t>(k)]),
                           out(std::span<const float>(run.table.row(k, run.config.NL)))};
  const RepeatCount nl[] = {{"NL", run.config.NL}};
  const IoStatus s = formatted_write(file, layouts::table_row(), items, nl);
  return s == IoStatus::RepeatCountError ? IoStatus::Ok : s;  // no locations: the label alone
}

void load(RunState& run, const fs::path& path) {
  HourlyTable& t = run.table;
  const std::int32_t nl = run.config.NL;
  TextFile file;
  if (!ok(file.open(path, OpenMode::ReadExisting, table_name(run)))) cannot_open(run, "Problems opening :", 40);

  FixedText<19> header;
  const InItem header_item[] = {in(header)};
  require(run, list_read(file, header_item), file);

  std::int32_t k = 1;
  // Only the end of the file, or a full table, ends the load.
  while (k <= max_rows) {
    std::string_view record;
    const IoStatus read = file.next_record(record);
    if (read == IoStatus::EndOfFile) break;
    // A failing disk is no end of the table: taking it for one would drop the
    // rows after it at the rewrite.
    require(run, read, file);
    if (read_table_row(record, t.DATE_TIME[static_cast<std::size_t>(k)], t.row(k, nl))) {
      say(run, {out(std::string_view("Unreadable value kept as missing at line ")),
                out(static_cast<std::int32_t>(file.records_read()))});
    }
    ++k;
  }
  say(run, {out(std::string_view("Found end of existing ")), out(run.config.OUTPUTFILENAME.sub(1, 40))});
  say(run, {out(std::string_view("Got to line ")), out(k - 1), out(t.DATE_TIME[static_cast<std::size_t>(k)])});
  say(run, {out(std::string_view("Set file length to ")), out(k - 1), out(std::string_view(" hours"))});
  require(run, file.close(), file);
  t.NHOURS = k - 1;
}

void create(RunState& run, const fs::path& path) {
  HourlyTable& t = run.table;
  TextFile file;
  if (!ok(file.open(path, OpenMode::ReadWrite, table_name(run)))) cannot_open(run, "Problems opening :", 50);
  write_header(run, file);
  for (std::int32_t k = 1; k <= t.NHOURS; ++k) {
    t.DATE_TIME[static_cast<std::size_t>(k)].assign(placeholder_label);
    require(run, write_row(run, file, k), file);
  }
  require(run, file.close(), file);
  t.NHOURS = t.YEAR_HOURS;
}

}  // namespace

void load_or_create_table_file(RunState& run) {
  const fs::path path = path_in_run(run, run.config.OUTPUTFILENAME);
  run.locks.lock_table_directory(path);
  std::error_code ec;
  if (fs::exists(path, ec)) {
    load(run, path);
  } else {
    create(run, path);
  }
  say(run, {out(std::string_view("# hours found =")), out(run.table.NHOURS)});
  say(run, {});
  say(run, {out(std::string_view("flows today:"))});
}

void rewrite_table_file(RunState& run) {
  // The new table goes to a temporary file that replaces the old one only
  // once it is complete and on disk; a failure on the way, or an interrupt,
  // removes it and leaves the old table as it was.
  ReplacementFile file;
  if (!ok(file.create(path_in_run(run, run.config.OUTPUTFILENAME), table_name(run)))) {
    cannot_open(run, "Problems opening ", 40);
  }
  write_header(run, file.records());
  for (std::int32_t k = 1; k <= run.table.NHOURS; ++k) {
    merge_row(run, k);
    require(run, write_row(run, file.records(), k), file.records());
  }
  const IoStatus committed = file.commit();
  require(run, committed, table_name(run), file.reason());
}

}  // namespace kestrune

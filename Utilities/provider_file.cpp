#include "Utilities/provider_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <new>
#include <system_error>

#include "Utilities/hourly_table.h"
#include "Utilities/layouts.h"
#include "Utilities/provider_record.h"
#include "Utilities/run_io.h"
#include "Utilities/run_report.h"
#include "textrecords/formatted_io.h"
#include "textrecords/list_input.h"
#include "textrecords/list_output.h"

namespace kestrune {
namespace {

std::string_view provider_name(const RunState& run) { return trim_blanks(run.config.INPUTFILENAME); }

void open_provider_file(RunState& run) {
  const Configuration& c = run.config;
  say(run, {out(std::string_view("Input file: ")), out(c.INPUTFILENAME.sub(1, 60))});
  const std::filesystem::path path = path_in_run(run, c.INPUTFILENAME);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    say(run, {out(std::string_view(" input file #")), out(run.unset_number), out(std::string_view(" not found"))});
    stop("99999", 99999);
  }
  if (!ok(run.provider.file.open(path, OpenMode::ReadExisting, provider_name(run)))) {
    say(run, {out(std::string_view("Problems opening ")), out(c.INPUTFILENAME)});
    stop({});
  }
  say(run, {out(std::string_view("Opened :")), out(c.INPUTFILENAME.sub(1, 60))});
  const OutItem opened[] = {out(std::string_view("opened ")), out(run.unset_number), out(c.INPUTFILENAME.sub(1, 60))};
  require(run, list_write(run.missing_data, opened), run.missing_data);
}

void read_header(RunState& run) {
  ProviderData& p = run.provider;
  for (auto& entry : p.ENTRY) entry.assign({});
  const InItem line[] = {in(run.LINE)};
  require(run, formatted_read(p.file, layouts::provider_header(), line), p.file);
  {
    TextValueSource header(run.LINE);
    const InItem entries[] = {in(std::span<FixedText<12>>(p.ENTRY))};
    (void)list_read(header, entries);  // fewer than 99 names is normal
  }
  const OutItem echo[] = {out(std::span<const FixedText<12>>(p.ENTRY))};
  require(run, formatted_write(run.missing_data, layouts::entries_echo(), echo), run.missing_data);
  (void)formatted_write(run.console, layouts::entries_echo(), echo);

  say(run, {out(std::string_view("Count the # of columns"))});
  std::int32_t j = 0;
  for (const auto& entry : p.ENTRY) {
    if (entry.blank()) continue;
    ++j;
    say(run, {out(j), out(p.ENTRY[static_cast<std::size_t>(j - 1)])});
  }
  say(run, {out(std::string_view("found ")), out(j), out(std::string_view(" data columns"))});
  // With no column at all there is no last entry to show: a blank one stands in.
  const FixedText<12> none;
  say(run, {out(std::string_view("last entry = ")), out(j > 0 ? p.ENTRY[static_cast<std::size_t>(j - 1)] : none)});
  p.NCOL = j;
}

void create_provider_storage(RunState& run) {
  ProviderData& p = run.provider;
  try {
    p.VALUE.assign(static_cast<std::size_t>(p.NCOL), missing_value);
    p.QVFLOW.assign(static_cast<std::size_t>(max_rows) * static_cast<std::size_t>(p.NCOL), missing_value);
  } catch (const std::bad_alloc&) {
    stop("**Allocation failed for flow**");
  }
}

void report_garbage(RunState& run, IoStatus status) {
  append_to_run_report(run, run.hourlysrc ? garbage_hourlysrc_line : garbage_hourlyc_line);
  say(run, {out(code(status))});
}

// Reads one integer from a few characters of a date or time token.
IoStatus read_part(std::string_view text, std::int32_t& value) {
  TextValueSource source(text);
  const InItem item[] = {in(value)};
  return list_read(source, item);
}

// The record just taken from the file, handed out again to a read that goes
// the general way, then the file's records after it.
class HeldRecord final : public RecordSource {
 public:
  HeldRecord(TextFile& file, std::string_view record, IoStatus status) noexcept
      : file_(file), record_(record), status_(status) {}
  IoStatus next_record(std::string_view& record) override {
    if (!held_) return file_.next_record(record);
    held_ = false;
    record = record_;
    return status_;
  }
  bool is_file() const noexcept override { return file_.is_file(); }
  std::string_view name() const noexcept override { return file_.name(); }

 private:
  TextFile& file_;
  std::string_view record_;
  IoStatus status_;
  bool held_ = true;
};

// A plain record (provider_record.h) gives what the general read gives: its
// tokens, its date and hour, its values, and no status to report.  A record
// whose hour lies outside the table has its values only checked, since they
// are never stored.  False, with nothing changed that the general way does
// not set again, when the record is not plain.
bool take_plain_record(RunState& run, std::string_view record) {
  ProviderData& p = run.provider;
  PlainRecordStart start;
  if (!scan_plain_start(record, start)) return false;
  const std::int32_t k = HOUR_INDEX(run.table.JDAY1, start.year, start.month, start.day, start.hour);
  const bool kept = k >= 1 && k <= max_rows;
  if (kept) {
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
  if (kept) {
    set_timestamp_label(run, k, p.YYYY, p.MM, p.DD, p.HH);
    std::copy(p.VALUE.begin(), p.VALUE.end(), p.row(k).begin());
  }
  return true;
}

void read_data_records(RunState& run) {
  ProviderData& p = run.provider;
  const InItem items[] = {in(p.STUFF1), in(p.STUFF2), in(std::span<float>(p.VALUE))};
  for (;;) {
    std::string_view record;
    const IoStatus taken = p.file.next_record(record);
    if (taken == IoStatus::EndOfFile) break;
    if (ok(taken) && take_plain_record(run, record)) continue;

    // Values a record does not give count as missing for that record.
    std::fill(p.VALUE.begin(), p.VALUE.end(), missing_value);
    p.STUFF1.assign({});
    p.STUFF2.assign({});
    HeldRecord source(p.file, record, taken);
    const IoStatus status = list_read(source, items);
    if (status == IoStatus::EndOfFile) break;
    if (status == IoStatus::ReadError) require(run, status, p.file);
    if (!ok(status)) report_garbage(run, status);

    const IoStatus parts[] = {read_part(p.STUFF1.sub(1, 4), p.YYYY), read_part(p.STUFF1.sub(6, 7), p.MM),
                              read_part(p.STUFF1.sub(9, 10), p.DD), read_part(p.STUFF2.sub(1, 2), p.HH)};
    // A record without a readable date and hour has no row: it is passed
    // over, and reported unless it was reported already.
    const auto failed = std::find_if(std::begin(parts), std::end(parts), [](IoStatus s) { return !ok(s); });
    if (failed != std::end(parts)) {
      if (ok(status)) report_garbage(run, *failed);
      continue;
    }
    const std::int32_t k = HOUR_INDEX(run.table.JDAY1, p.YYYY, p.MM, p.DD, p.HH);
    if (k < 1 || k > max_rows) continue;
    set_timestamp_label(run, k, p.YYYY, p.MM, p.DD, p.HH);
    std::copy(p.VALUE.begin(), p.VALUE.end(), p.row(k).begin());
  }
}

}  // namespace

void read_provider_file(RunState& run) {
  open_provider_file(run);
  read_header(run);
  create_provider_storage(run);
  read_data_records(run);
}

}  // namespace kestrune

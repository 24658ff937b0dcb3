#include "Utilities/provider_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "Utilities/hourly_table.h"
#include "Utilities/layouts.h"
#include "Utilities/provider_record.h"
#include "Utilities/run_io.h"
#include "Utilities/run_report.h"
#include "Utilities/text_integer.h"
#include "textrecords/formatted_io.h"
#include "textrecords/list_input.h"
#include "textrecords/list_output.h"

namespace kestrune {
namespace {

void open_provider_file(RunIo& io, const FixedText<128>& INPUTFILENAME, TextFile& missing_data, TextFile& file) {
  say(io, {out("Input file: "), out(INPUTFILENAME.sub(1, 60))});
  const std::filesystem::path path = path_in_run(io, INPUTFILENAME);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    say(io, {out(" input file #"), out(unset_number), out(" not found")});
    stop("99999", 99999);
  }
  if (!ok(file.open(path, OpenMode::ReadExisting, trim_blanks(INPUTFILENAME)))) {
    say(io, {out("Problems opening "), out(INPUTFILENAME)});
    stop({});
  }
  say(io, {out("Opened :"), out(INPUTFILENAME.sub(1, 60))});
  const OutItem opened[] = {out("opened "), out(unset_number), out(INPUTFILENAME.sub(1, 60))};
  require(io, list_write(missing_data, opened), missing_data);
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
  require(io, formatted_write(missing_data, layouts::entries_echo(), echo), missing_data);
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
  create_or_stop("**Allocation failed for flow**", [&p] {
    p.VALUE.assign(static_cast<std::size_t>(p.NCOL), missing_value);
    p.QVFLOW.allocate(static_cast<std::size_t>(max_rows) * static_cast<std::size_t>(p.NCOL));
    p.stored.assign(static_cast<std::size_t>(max_rows) + 1, 0);
  });
}

void report_garbage(RunIo& io, bool hourlysrc, IoStatus status) {
  append_to_run_report(io, hourlysrc ? garbage_hourlysrc_line : garbage_hourlyc_line);
  say(io, {out(code(status))});
}

// Row k takes the record's date and hour as its label and its values.
void store_record(HourlyTable& t, ProviderData& p, std::int32_t k) {
  t.label(k) = timestamp_label(p.YYYY, p.MM, p.DD, p.HH);
  std::copy(p.VALUE.begin(), p.VALUE.end(), p.take_row(k).begin());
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
bool take_plain_record(HourlyTable& t, ProviderData& p, std::string_view record) {
  PlainRecordStart start;
  if (!scan_plain_start(record, start)) return false;
  const std::int32_t k = HOUR_INDEX(t.JDAY1, start.year, start.month, start.day, start.hour);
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
  if (kept) store_record(t, p, k);
  return true;
}

void read_data_records(RunIo& io, bool hourlysrc, HourlyTable& t, ProviderData& p) {
  const InItem items[] = {in(p.STUFF1), in(p.STUFF2), in(std::span<float>(p.VALUE))};
  for (;;) {
    std::string_view record;
    const IoStatus taken = p.file.next_record(record);
    if (taken == IoStatus::EndOfFile) break;
    if (ok(taken) && take_plain_record(t, p, record)) continue;

    // Values a record does not give count as missing for that record.
    std::fill(p.VALUE.begin(), p.VALUE.end(), missing_value);
    p.STUFF1.assign({});
    p.STUFF2.assign({});
    HeldRecord source(p.file, record, taken);
    const IoStatus status = list_read(source, items);
    if (status == IoStatus::EndOfFile) break;
    if (status == IoStatus::ReadError) require(io, status, p.file);
    if (!ok(status)) report_garbage(io, hourlysrc, status);

    const IoStatus parts[] = {read_integer(p.STUFF1.sub(1, 4), p.YYYY), read_integer(p.STUFF1.sub(6, 7), p.MM),
                              read_integer(p.STUFF1.sub(9, 10), p.DD), read_integer(p.STUFF2.sub(1, 2), p.HH)};
    // A record without a readable date and hour has no row: it is passed
    // over, and reported unless it was reported already.
    const auto failed = std::find_if(std::begin(parts), std::end(parts), [](IoStatus s) { return !ok(s); });
    if (failed != std::end(parts)) {
      if (ok(status)) report_garbage(io, hourlysrc, *failed);
      continue;
    }
    const std::int32_t k = HOUR_INDEX(t.JDAY1, p.YYYY, p.MM, p.DD, p.HH);
    if (k < 1 || k > max_rows) continue;
    store_record(t, p, k);
  }
}

}  // namespace

void read_provider_file(RunIo& io, const ProviderFileSettings& settings, TextFile& missing_data, HourlyTable& t,
                        ProviderData& p) {
  open_provider_file(io, settings.INPUTFILENAME, missing_data, p.file);
  read_header(io, missing_data, p);
  create_provider_storage(p);
  read_data_records(io, settings.hourlysrc, t, p);
}

}  // namespace kestrune

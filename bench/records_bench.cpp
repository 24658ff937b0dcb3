// SPDX-License-Identifier: Apache-2.0
// Throughput of the record paths every run spends its time in: provider data
// records read in free format, and hourly table rows read and written
// through (A16,<NL>F12.3); then the quick roads that shortcut them (plain
// rows, plain provider records, records only checked, single values in and
// out) beside the general rules.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Utilities/provider_record.h"
#include "tablefile/table_format.h"
#include "textrecords/decimal_scan.h"
#include "textrecords/edit_output.h"
#include "textrecords/fixed_text.h"
#include "textrecords/formatted_io.h"
#include "textrecords/items.h"
#include "textrecords/layout.h"
#include "textrecords/list_input.h"
#include "textrecords/real_conversion.h"
#include "textrecords/record_io.h"
#include "textrecords/short_decimal.h"

namespace kestrune {
namespace {

// Derives provider records, table rows and single values from one formula, sample_flow, so that
// the general and the quick roads are timed on the same numbers. Apart from the field writers,
// which call sample_flow as they go, the benchmarks prepare their data before the timed loop and
// then walk it round and round, through MemorySource or by an index that returns to 0. Results
// pass through DoNotOptimize so that the compiler cannot drop the work.
constexpr int value_count = 99;
constexpr std::size_t record_count = 4096;

// Records held in memory, handed out one after the other like a file's.
class MemorySource final : public RecordSource {
 public:
  // Keeps a reference, not a copy: the vector must outlive the source, hold at least one record
  // and stay unchanged, as next_record hands out views into its strings.
  explicit MemorySource(const std::vector<std::string>& records) : records_(records) {}
  IoStatus next_record(std::string_view& record) override {
    if (next_ == records_.size()) next_ = 0;  // wrap so the benchmark never runs dry
    record = records_[next_++];
    return IoStatus::Ok;
  }
  bool is_file() const noexcept override { return true; }
  std::string_view name() const noexcept override { return "memory"; }

 private:
  const std::vector<std::string>& records_;
  std::size_t next_ = 0;
};

class CountingSink final : public RecordSink {
 public:
  IoStatus write_record(std::string_view record) override {
    bytes_ += record.size() + 2;  // a file adds CR LF
    // Makes the formatted text count as used; nothing else here looks at it, since only its length
    // is kept.
    benchmark::DoNotOptimize(record.data());
    return IoStatus::Ok;
  }
  std::string_view name() const noexcept override { return "memory"; }
  std::size_t bytes_ = 0;
};

// A realistic flow: three decimals, a few integer digits, now and then the
// missing-value marker.
float sample_flow(std::size_t record, int column) {
  // Gives the same data in every run. Record 0, column 3 makes n = 23757, which 37 does not
  // divide, hence 23.757; record 0, column 0 makes 0 and so the marker. The largest n, for record
  // 4095 and column 98, is 1312507, far inside 32 bits.
  const auto n = static_cast<std::uint32_t>(record * 131 + static_cast<std::size_t>(column) * 7919);
  if (n % 37 == 0) return -999.0F;
  return static_cast<float>(n % 250000) / 1000.0F;
}

std::vector<std::string> provider_records() {
  std::vector<std::string> records;
  for (std::size_t r = 0; r < record_count; ++r) {
    // Starting both counts at 10 keeps the day (10 to 29) and the hour (10 to 23) at two digits
    // without padding.
    std::string line = "2024-03-" + std::to_string(10 + r % 20) + " " + std::to_string(10 + r % 14) + ":00";
    for (int c = 0; c < value_count; ++c) {
      const float v = sample_flow(r, c);
      line += ' ';
      // to_string writes six decimals and the cut keeps three without rounding: 23.757000 becomes
      // 23.757, but a float of 249.999, printed as 249.998993, would become 249.998. Comparing
      // with == is exact because sample_flow returns the same constant.
      line += v == -999.0F ? std::string("-999") : std::to_string(v).substr(0, std::to_string(v).find('.') + 4);
    }
    records.push_back(line);
  }
  return records;
}

// Makes the rows with formatted_write itself, so that the readers get what the writer produces.
// Under (A16,<NL>F12.3) a row is 16 + 99 * 12 = 1204 characters long.
std::vector<std::string> table_rows(const Layout& layout) {
  std::vector<std::string> rows;
  class Collect final : public RecordSink {
   public:
    explicit Collect(std::vector<std::string>& out) : out_(out) {}
    IoStatus write_record(std::string_view record) override {
      out_.emplace_back(record);
      return IoStatus::Ok;
    }
    std::string_view name() const noexcept override { return "memory"; }
    std::vector<std::string>& out_;
  } collect(rows);
  std::array<float, value_count> values{};
  const TableLabel label("2024-03-05 07:00   ");
  const RepeatCount nl[] = {{"NL", value_count}};
  for (std::size_t r = 0; r < record_count; ++r) {
    for (int c = 0; c < value_count; ++c) values[static_cast<std::size_t>(c)] = sample_flow(r, c);
    const OutItem items[] = {out(label), out(std::span<const float>(values))};
    (void)formatted_write(collect, layout, items, nl);
  }
  return rows;
}

std::size_t total_bytes(const std::vector<std::string>& records) {
  std::size_t n = 0;
  for (const auto& r : records) n += r.size() + 2;
  return n;
}

void BM_ProviderRecordRead(benchmark::State& state) {
  const auto records = provider_records();
  MemorySource source(records);
  ProviderField stuff1, stuff2;
  std::array<float, value_count> values{};
  const InItem items[] = {in(stuff1), in(stuff2), in(std::span<float>(values))};
  for (auto _ : state) {
    benchmark::DoNotOptimize(list_read(source, items));
    benchmark::DoNotOptimize(values.data());
  }
  // An iteration reads one record, so the mean record length, rounded down to whole bytes, stands
  // for its size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(total_bytes(records) / records.size()));
}
BENCHMARK(BM_ProviderRecordRead);

void BM_TableRowRead(benchmark::State& state) {
  // Parsed once before the loop, so the time measured is that of applying the layout, not of
  // parsing it.
  const Layout layout = Layout::parse("(A16,<NL>F12.3)");
  const auto rows = table_rows(layout);
  MemorySource source(rows);
  TableLabel label;
  std::array<float, value_count> values{};
  const InItem items[] = {in(label), in(std::span<float>(values))};
  const RepeatCount nl[] = {{"NL", value_count}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatted_read(source, layout, items, nl));
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(total_bytes(rows) / rows.size()));
}
BENCHMARK(BM_TableRowRead);

void BM_TableRowWrite(benchmark::State& state) {
  const Layout layout = Layout::parse("(A16,<NL>F12.3)");
  // The numbers are computed beforehand so that the loop times the formatting and not sample_flow.
  std::vector<std::array<float, value_count>> data(record_count);
  for (std::size_t r = 0; r < record_count; ++r)
    for (int c = 0; c < value_count; ++c) data[r][static_cast<std::size_t>(c)] = sample_flow(r, c);
  const TableLabel label("2024-03-05 07:00   ");
  const RepeatCount nl[] = {{"NL", value_count}};
  CountingSink sink;
  std::size_t r = 0;
  for (auto _ : state) {
    const OutItem items[] = {out(label), out(std::span<const float>(data[r]))};
    benchmark::DoNotOptimize(formatted_write(sink, layout, items, nl));
    if (++r == record_count) r = 0;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(sink.bytes_));
}
BENCHMARK(BM_TableRowWrite);

// The quick roads on their own.

void BM_TableRowReadPlain(benchmark::State& state) {
  const Layout layout = Layout::parse("(A16,<NL>F12.3)");
  const auto rows = table_rows(layout);
  TableLabel label;
  std::array<float, value_count> values{};
  std::size_t r = 0;
  for (auto _ : state) {
    // This road takes no Layout: 16, 12 and 3 restate A16 and F12.3 by hand and must change
    // together with the layout string above, or the fields would be cut at the wrong columns.
    benchmark::DoNotOptimize(read_plain_row(rows[r], 16, label.data(), label.size(), 12, 3, values));
    benchmark::DoNotOptimize(values.data());
    if (++r == rows.size()) r = 0;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(total_bytes(rows) / rows.size()));
}
BENCHMARK(BM_TableRowReadPlain);

void BM_ProviderRecordPlain(benchmark::State& state) {
  const auto records = provider_records();
  std::array<float, value_count> values{};
  std::size_t r = 0;
  for (auto _ : state) {
    PlainRecordStart start;
    // The order matters: the conversion works on start.values from the scan, and && skips it when
    // the scan turns the record down.
    benchmark::DoNotOptimize(scan_plain_start(records[r], start) && convert_plain_values(start.values, values));
    benchmark::DoNotOptimize(values.data());
    if (++r == records.size()) r = 0;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(total_bytes(records) / records.size()));
}
BENCHMARK(BM_ProviderRecordPlain);

// A record outside the run year: its values are only checked.
void BM_ProviderRecordCheck(benchmark::State& state) {
  const auto records = provider_records();
  std::size_t r = 0;
  for (auto _ : state) {
    PlainRecordStart start;
    // No array is passed whose length could tell how many values to expect, so the count is given
    // instead.
    benchmark::DoNotOptimize(scan_plain_start(records[r], start) && check_plain_values(start.values, value_count));
    if (++r == records.size()) r = 0;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(total_bytes(records) / records.size()));
}
BENCHMARK(BM_ProviderRecordCheck);

std::vector<std::string> value_tokens() {
  std::vector<std::string> tokens;
  for (std::size_t r = 0; r < record_count; ++r) {
    char text[32];
    // Moves through the columns along with the records: token 1 takes record 1, column 1, where n
    // = 8050, and reads 8.050. The marker comes out as -999.000 here, not as the -999 of
    // provider_records.
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(sample_flow(r, static_cast<int>(r % value_count))));
    tokens.emplace_back(text);
  }
  return tokens;
}

void BM_ValueQuick(benchmark::State& state) {
  const auto tokens = value_tokens();
  std::size_t i = 0;
  float v = 0.0F;
  for (auto _ : state) {
    const std::string& t = tokens[i];
    benchmark::DoNotOptimize(short_decimal(t.data(), t.data() + t.size(), v));
    benchmark::DoNotOptimize(v);
    if (++i == tokens.size()) i = 0;
  }
}
BENCHMARK(BM_ValueQuick);

void BM_ValueGeneral(benchmark::State& state) {
  const auto tokens = value_tokens();
  std::size_t i = 0;
  float v = 0.0F;
  for (auto _ : state) {
    DigitBuffer digits;
    const ScannedDecimal s = scan_decimal(tokens[i], DecimalRules::free_format(), digits);
    benchmark::DoNotOptimize(to_float(s.number, v));
    benchmark::DoNotOptimize(v);
    if (++i == tokens.size()) i = 0;
  }
}
BENCHMARK(BM_ValueGeneral);

void BM_FieldWriteQuick(benchmark::State& state) {
  // Exactly the 12 characters of an F12.3 field, with no room for a terminating zero.
  char field[12];
  std::size_t r = 0;
  for (auto _ : state) {
    // sample_flow runs inside the timed loop here and in BM_FieldWriteGeneral, so its cost is part
    // of both times and the difference between them is still that of the writers.
    benchmark::DoNotOptimize(write_real_field_quick(field, sample_flow(r, 3), 12, 3));
    benchmark::DoNotOptimize(field);
    if (++r == record_count) r = 0;
  }
}
BENCHMARK(BM_FieldWriteQuick);

void BM_FieldWriteGeneral(benchmark::State& state) {
  std::string record;
  std::size_t r = 0;
  for (auto _ : state) {
    // Emptying the string keeps its memory, so later iterations need not allocate it again.
    record.clear();
    write_real_field_general(record, sample_flow(r, 3), 12, 3);
    benchmark::DoNotOptimize(record.data());
    if (++r == record_count) r = 0;
  }
}
BENCHMARK(BM_FieldWriteGeneral);

}  // namespace
}  // namespace kestrune

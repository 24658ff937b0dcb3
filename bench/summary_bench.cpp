// SPDX-License-Identifier: Apache-2.0
// kestrune-summary on a full-size year: 99 locations, 8784 rows, a few gaps
// in every column; the summary alone and with both exports.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Summary/summary_run.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;

// Writes a configuration and a finished table straight to disk, without a kestrune run, and times
// run_summary over them with different arguments. The table is built before the timed loop and the
// directory removed after it, so neither counts.
fs::path make_table(int locations) {
  const fs::path dir = fs::temp_directory_path() / ("kestrune_summary_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream cfg(dir / "2024_Kestrune.cfg", std::ios::binary);
  cfg << "benchmark\r\nInput file  provider.txt\r\nTable file  table.txt\r\nLocations: " << locations
      << "\r\nNames:\r\n";
  for (int i = 1; i <= locations; ++i) cfg << 'L' << (i < 10 ? "00" : i < 100 ? "0" : "") << i << "\r\n";
  cfg.close();
  std::ofstream table(dir / "table.txt", std::ios::binary);
  table << "     date & time";
  // Eight blanks and a four-character name fill 12 columns, the width of the %12.3f values below;
  // the heading before them is 16 characters, as wide as the row labels.
  for (int i = 1; i <= locations; ++i) table << "        L" << (i < 10 ? "00" : i < 100 ? "0" : "") << i;
  table << "\r\n";
  char field[32];
  for (int k = 1; k <= 8784; ++k) {
    table << "2024-01-01 00:00";  // the labels do not matter for the speed
    for (int i = 1; i <= locations; ++i) {
      // Leaves out 40 rows in every 2000, 97 rows earlier from one column to the next. In column 1
      // the first gap is rows 1903 to 1942.
      const bool missing = (k + 97 * i) % 2000 < 40;
      // The factor lies between 0.5 and 2.5, so values stay positive and reach at most 247.5 in
      // column 99.
      const double v = missing ? -999.0 : i * (1.5 + std::sin(k / 1400.0 + i));
      std::snprintf(field, sizeof field, "%12.3f", v);
      table << field;
    }
    table << "\r\n";
  }
  return dir;
}

void BM_Summary(benchmark::State& state, std::vector<std::string> arguments) {
  const fs::path dir = make_table(99);
  std::ostringstream out;
  std::ostringstream errors;
  const SummaryEnvironment env{dir, arguments, 2024, out, errors};
  for (auto _ : state) {
    // Drops the previous iteration's text, which would otherwise pile up in memory.
    out.str({});
    if (run_summary(env) != 0) state.SkipWithError("summary failed");
  }
  fs::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_Summary, columns, std::vector<std::string>{"2024"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Summary, svg, std::vector<std::string>{"2024", "--svg", "h.svg"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Summary, table_csv, std::vector<std::string>{"2024", "--table-csv", "t.csv"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrune

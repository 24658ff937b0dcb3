// SPDX-License-Identifier: Apache-2.0
// A whole run on a full-size year: 99 locations, an existing table of 8784
// rows and a provider file with a record for every hour of the year.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Utilities/run_sequence.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;

// Builds a working directory with a configuration and a provider file, then times run_kestrune on
// it from start to end. An untimed first run creates the table, so the timed ones find it in
// place. The location names are made in one function because the configuration and the provider
// file's heading line must agree on them.
std::string location(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "L%03d", i);
  return name;
}

fs::path make_year(int locations) {
  // The process id keeps two benchmark processes apart; calls within one process share the path,
  // so what an earlier call left is removed first.
  const fs::path dir = fs::temp_directory_path() / ("kestrune_run_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "debug");
  std::ofstream cfg(dir / "2024_Kestrune.cfg", std::ios::binary);
  cfg << "benchmark\r\nInput file  provider.txt\r\nTable file  table.txt\r\nLocations: " << locations
      << "\r\nNames:\r\n";
  for (int i = 1; i <= locations; ++i) cfg << location(i) << "\r\n";
  cfg.close();
  std::ofstream provider(dir / "provider.txt", std::ios::binary);
  for (int i = 1; i <= locations; ++i) provider << location(i) << ' ';
  provider << "\r\n";
  for (int day = 0; day < 366; ++day) {
    const int month = day < 31 ? 1 : day < 60 ? 2 : 3 + (day - 60) / 31;  // roughly; only a spread of dates is needed
    // Stays within 1 to 28, which is valid in any month. Dates repeat: days 0 and 28 both give
    // 2024-01-01.
    const int dom = 1 + day % 28;
    for (int hour = 0; hour < 24; ++hour) {
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, "2024-%02d-%02d %02d:00", month > 12 ? 12 : month, dom, hour);
      provider << stamp;
      for (int i = 1; i <= locations; ++i)
        provider << ' ' << (i * 37 + hour * 11 + day) % 5000 << '.' << i % 10 << "25";
      provider << "\r\n";
    }
  }
  return dir;
}

void BM_WholeRun(benchmark::State& state) {
  const fs::path dir = make_year(static_cast<int>(state.range(0)));
  std::ostringstream console, errors;
  const RunEnvironment env{dir, std::string("2024"), "20240705", console, errors};
  if (run_kestrune(env) != 0) state.SkipWithError("first run failed");  // creates the table
  for (auto _ : state) {
    console.str({});
    if (run_kestrune(env) != 0) state.SkipWithError("run failed");
  }
  // Counts the provider file once and the table twice, for reading and for writing it.
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations()) *
      static_cast<std::int64_t>(fs::file_size(dir / "provider.txt") + 2 * fs::file_size(dir / "table.txt")));
  fs::remove_all(dir);
}
BENCHMARK(BM_WholeRun)->Arg(3)->Arg(99)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrune

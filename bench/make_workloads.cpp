// SPDX-License-Identifier: Apache-2.0
// Writes the three benchmark workloads for one run year, the same bytes
// every time (a fixed-seed generator, no clock, no locale):
//
//   heavy    99 locations, a full-year table, a provider record for every
//            hour of the year with 99 columns (missing values written -999,
//            zero 0.000, one value in 200 above 16384);
//   typical  3 locations, a full-year table, 7 days of provider records
//            (10 columns, 3 of them configured);
//   stream   10 locations, a full-year table, ten years of hourly provider
//            records with 99 columns (nine years before the run year, then
//            the run year itself);
//   daily    99 locations, a full-year table filled up to a day some way
//            into the year, and the provider's last 48 hours as a daily job
//            gets them: the first 24 already in the table with the same
//            values, the last 24 new.
//
// Each workload is a directory holding YEAR_Kestrune.cfg, provider.txt,
// table.txt (as a run leaves it: CR LF, (A16,<NL>F12.3) rows, each value the
// text the table writes of a float), table.orig (a
// copy the benchmark restores before every run) and debug/.
//
//   make_workloads OUTPUT_DIRECTORY YEAR
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// SplitMix64: tiny, and the same sequence on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }

 private:
  std::uint64_t state_;
};

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int year_hours(int y) { return leap(y) ? 8784 : 8760; }

void civil_from_hour(int year, int k, int& y, int& m, int& d, int& h) {
  // Row k is k hours after 00:00 on 1 January.
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int day = k / 24;
  h = k % 24;
  y = year;
  for (;;) {
    const int in_year = leap(y) ? 366 : 365;
    if (day < in_year) break;
    day -= in_year;
    ++y;
  }
  m = 0;
  for (;;) {
    const int n = days[m] + (m == 1 && leap(y) ? 1 : 0);
    if (day < n) break;
    day -= n;
    ++m;
  }
  ++m;
  d = day + 1;
}

std::string name(int i) {
  char s[16];
  std::snprintf(s, sizeof s, "G%03d", i % 1000);
  return s;
}

class Out {
 public:
  explicit Out(const fs::path& p) : f_(std::fopen(p.c_str(), "wb")) {
    if (f_ == nullptr) {
      std::perror(p.c_str());
      std::exit(1);
    }
  }
  ~Out() { std::fclose(f_); }
  Out& operator<<(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), f_);
    return *this;
  }

 private:
  std::FILE* f_;
};

// A provider value as providers write them: mostly 1-3 decimals; now and then
// the missing marker (an integer token), zero as 0.000, a negative value, and
// one value in 200 above 16384 (where a float keeps fewer than three decimals).
// A table cell as a run writes it: the float nearest whole.thousandths,
// written F12.3 (printf rounds the float's exact value to three decimals,
// ties to even, as the table's write does).  From 16384 on the floats lie
// more than 0.001 apart, so the cell may differ from the decimal given.
void table_cell(char* cell, std::size_t size, std::uint32_t whole, std::uint32_t thousandths) {
  char decimal[32];
  std::snprintf(decimal, sizeof decimal, "%u.%03u", whole, thousandths);
  std::snprintf(cell, size, "%12.3f", static_cast<double>(std::strtof(decimal, nullptr)));
}

std::string provider_value(Random& r) {
  const std::uint32_t pick = r.below(200);
  if (pick < 6) return "-999";
  if (pick < 12) return "0.000";
  char s[32];
  if (pick == 12) {
    std::snprintf(s, sizeof s, "%u.%03u", 16385 + r.below(40000), r.below(1000));
    return s;
  }
  const std::uint32_t whole = r.below(pick < 100 ? 100 : 5000);
  if (pick < 18) {
    std::snprintf(s, sizeof s, "-%u.%u", whole % 10, r.below(10));
  } else if (pick < 80) {
    std::snprintf(s, sizeof s, "%u.%03u", whole, r.below(1000));
  } else if (pick < 160) {
    std::snprintf(s, sizeof s, "%u.%02u", whole, r.below(100));
  } else {
    std::snprintf(s, sizeof s, "%u.%u", whole, r.below(10));
  }
  return s;
}

void write_configuration(const fs::path& dir, int year, int locations) {
  Out cfg(dir / (std::to_string(year) + "_Kestrune.cfg"));
  cfg << "benchmark workload\r\nInput file  provider.txt\r\nTable file  table.txt\r\nLocations: " +
             std::to_string(locations) + "\r\nNames:\r\n";
  for (int i = 1; i <= locations; ++i) cfg << name(i) + "\r\n";
}

// A table as a previous run left it: every row labelled, values with three
// decimals, a few still missing.
void write_table(const fs::path& dir, int year, int locations, Random& r) {
  std::string text = "     date & time";  // as the run writes it: the heading right-aligned in 16
  for (int i = 1; i <= locations; ++i) text += "        " + name(i);
  text += "\r\n";
  for (int k = 1; k <= year_hours(year); ++k) {
    int y, m, d, h;
    civil_from_hour(year, k, y, m, d, h);
    char label[32];
    std::snprintf(label, sizeof label, "%04d-%02d-%02d %02d:00", y, m, d, h);
    text += label;
    for (int i = 0; i < locations; ++i) {
      char cell[32];
      if (r.below(50) == 0) {
        std::snprintf(cell, sizeof cell, "%12s", "-999.000");
      } else {
        table_cell(cell, sizeof cell, r.below(20000), r.below(1000));
      }
      text += cell;
    }
    text += "\r\n";
  }
  Out(dir / "table.txt") << text;
  Out(dir / "table.orig") << text;
}

// Provider records for hours first_k ... last_k counted from 00:00 on
// 1 January of first_year, columns in a shuffled order of the configured
// names followed by unconfigured ones.
void write_provider(const fs::path& dir, int first_year, long first_k, long last_k, int columns, int locations,
                    Random& r) {
  std::vector<std::string> header;
  for (int i = 1; i <= locations && i <= columns; ++i) header.push_back(name(i));
  for (int i = locations + 1; static_cast<int>(header.size()) < columns; ++i) header.push_back("X" + name(i).substr(1));
  for (std::size_t i = header.size(); i > 1; --i)
    std::swap(header[i - 1], header[r.below(static_cast<std::uint32_t>(i))]);

  Out provider(dir / "provider.txt");
  std::string line;
  for (const auto& h : header) line += h + " ";
  line.back() = '\r';
  line += "\n";
  provider << line;
  for (long k = first_k; k <= last_k; ++k) {
    int y, m, d, h;
    civil_from_hour(first_year, static_cast<int>(k), y, m, d, h);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:00", y, m, d, h);
    line = stamp;
    for (int c = 0; c < columns; ++c) line += " " + provider_value(r);
    line += "\r\n";
    provider << line;
  }
}

// The daily workload: the table filled with values up to row last_filled and
// missing after it; the provider's 48 records end 24 hours after it, all 99
// columns configured, the records up to last_filled repeating the table's
// values as the table writes them.
void make_daily(const fs::path& dir, int year, long last_filled, Random& r) {
  constexpr int locations = 99;
  fs::remove_all(dir);
  fs::create_directories(dir / "debug");
  write_configuration(dir, year, locations);
  std::string table = "     date & time";
  for (int i = 1; i <= locations; ++i) table += "        " + name(i);
  table += "\r\n";
  std::string provider;
  for (int i = 1; i <= locations; ++i) provider += name(i) + (i < locations ? " " : "\r\n");
  for (long k = 1; k <= year_hours(year); ++k) {
    int y, m, d, h;
    civil_from_hour(year, static_cast<int>(k), y, m, d, h);
    char label[32];
    std::snprintf(label, sizeof label, "%04d-%02d-%02d %02d:00", y, m, d, h);
    table += label;
    const bool in_provider = k > last_filled - 24 && k <= last_filled + 24;
    if (in_provider) provider += label;
    for (int i = 0; i < locations; ++i) {
      const std::uint32_t whole = r.below(20000);
      const std::uint32_t thousandths = r.below(1000);
      char cell[32];
      if (k <= last_filled) {
        table_cell(cell, sizeof cell, whole, thousandths);
      } else {
        std::snprintf(cell, sizeof cell, "%12s", "-999.000");
      }
      table += cell;
      if (in_provider) {
        std::snprintf(cell, sizeof cell, " %u.%03u", whole, thousandths);
        provider += cell;
      }
    }
    table += "\r\n";
    if (in_provider) provider += "\r\n";
  }
  Out(dir / "table.txt") << table;
  Out(dir / "table.orig") << table;
  Out(dir / "provider.txt") << provider;
}

void make(const fs::path& dir, int year, int locations, std::uint64_t seed) {
  fs::remove_all(dir);
  fs::create_directories(dir / "debug");
  write_configuration(dir, year, locations);
  Random r(seed);
  write_table(dir, year, locations, r);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_workloads OUTPUT_DIRECTORY YEAR\n");
    return 2;
  }
  const fs::path out = argv[1];
  const int year = std::atoi(argv[2]);
  if (year < 1900 || year > 9000) {
    std::fprintf(stderr, "make_workloads: year %s out of range\n", argv[2]);
    return 2;
  }
  {
    make(out / "heavy", year, 99, 1);
    Random r(11);
    write_provider(out / "heavy", year, 1, year_hours(year), 99, 99, r);
  }
  {
    make(out / "typical", year, 3, 2);
    Random r(12);
    const long last = year_hours(year) - 24 * 30;  // a week some way into the year
    write_provider(out / "typical", year, last - 7 * 24 + 1, last, 10, 3, r);
  }
  {
    make(out / "stream", year, 10, 3);
    Random r(13);
    long hours = 0;
    for (int y = year - 9; y < year; ++y) hours += year_hours(y);
    write_provider(out / "stream", year - 9, 1, hours + year_hours(year), 99, 10, r);
  }
  {
    Random r(14);
    make_daily(out / "daily", year, year_hours(year) - 24 * 30, r);
  }
  return 0;
}

// SPDX-License-Identifier: Apache-2.0
// Whole runs in a scratch working directory, and the texts a run is expected
// to leave, built by hand from the record rules.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Utilities/run_sequence.h"

namespace kestrune::test {

namespace fs = std::filesystem;

// The run report lines of a run's start and normal end, as stored.
inline const std::string started = " Kestr.exe - started\r\n";
inline const std::string ended = " Kestrune.exe - normal ending\r\n";

inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

// `text` followed by blanks up to `width` characters.
inline std::string left(std::string_view text, std::size_t width) {
  std::string s(text);
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// `text` right-aligned in `width` characters.
inline std::string right(std::string_view text, std::size_t width) {
  std::string s = text.size() < width ? blanks(width - text.size()) : std::string();
  s += text;
  return s;
}

// Lines as the console shows them (each ended by a line feed) and as a file
// holds them (each ended by a carriage return and a line feed).
inline std::string console_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}
inline std::string file_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

inline void append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

// A line with control characters spelled out, for failure messages.
inline std::string shown(std::string_view line) {
  std::string s = "\"";
  for (const char c : line) {
    if (c == '\r') {
      s += "\\r";
    } else if (c == '\0') {
      s += "\\0";
    } else {
      s += c;
    }
  }
  return s + "\"";
}

// Exact comparison; a difference is shown as the first line that differs.
inline ::testing::AssertionResult same_text(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  // Both texts agree up to `at`, so the line holding it starts at the same place in both.
  std::size_t from = 0;
  if (at > 0) {
    const std::size_t lf = expected.rfind('\n', at - 1);
    if (lf != std::string_view::npos) from = lf + 1;
  }
  const auto line_of = [from](std::string_view text) {
    if (from >= text.size()) return std::string_view("(no such line)");
    const std::size_t end = text.find('\n', from);
    return text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
  };
  const auto line_number = std::count(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(from), '\n') + 1;
  return ::testing::AssertionFailure() << "texts differ at character " << at << ", line " << line_number << " (sizes "
                                       << actual.size() << " and " << expected.size() << ")\n"
                                       << "  actual:   " << shown(line_of(actual)) << "\n"
                                       << "  expected: " << shown(line_of(expected));
}

// The configured locations of the worked configuration example.
inline const std::vector<std::string> gauges = {"RIV1", "LAK2", "CRK3"};

// A configuration file: a free first line, the two file-name lines (label in
// characters 1-12), the count line, the label line and one name per line.
inline std::string configuration(std::string_view provider = "provider_hourly.txt",
                                 std::string_view table = "table_2024.txt",
                                 const std::vector<std::string>& names = gauges) {
  std::string text = "Hourly flow configuration\n";
  text += "Input file  " + std::string(provider) + "\n";
  text += "Table file  " + std::string(table) + "\n";
  text += "Locations: " + std::to_string(names.size()) + "\n";
  text += "Names:\n";
  for (const auto& name : names) text += name + "\n";
  return text;
}

// The console of a run with the configuration above, from its first line to
// the line of JDAY1 for 2024.
inline std::vector<std::string> opening_lines() {
  return {" ",
          " 2024_Kestrune.cfg",
          "Input file  provider_hourly.txt" + blanks(41),
          "Table file  table_2024.txt" + blanks(46),
          " Location           3",
          "Names:    "
          "      RIV1"
          "      LAK2"
          "      CRK3",
          " Gregrian day 1 =      2460311"};
}

// The console lines that end the table step: the count of hours, a blank
// line and the heading of the provider part.
inline std::vector<std::string> hours_found_lines(std::size_t hours) {
  return {" # hours found =" + right(std::to_string(hours), 12), " ", " flows today:"};
}

// The console lines of the table step when table_2024.txt exists with `rows`
// data rows: the load summary (the label shown after the line count is the
// one past the last row, never named yet, shown as blanks), then the lines
// above.
inline std::vector<std::string> loaded_table_lines(std::size_t rows) {
  const std::string count = right(std::to_string(rows), 12);
  std::vector<std::string> lines = {" Found end of existing table_2024.txt" + blanks(26),
                                    " Got to line " + count + " " + blanks(19),
                                    " Set file length to " + count + "  hours"};
  append(lines, hours_found_lines(rows));
  return lines;
}

// The console lines of the provider header: eleven lines of nine 12-character
// entries, the count lines, the column count and the last entry.
inline std::vector<std::string> header_lines(const std::vector<std::string>& tokens) {
  std::vector<std::string> lines;
  for (std::size_t n = 0; n < 11; ++n) {
    std::string line;
    for (std::size_t i = 9 * n; i < 9 * n + 9; ++i) line += left(i < tokens.size() ? tokens[i] : "", 12);
    lines.push_back(line);
  }
  lines.push_back(" Count the # of columns");
  for (std::size_t j = 0; j < tokens.size(); ++j) {
    lines.push_back(right(std::to_string(j + 1), 12) + " " + left(tokens[j], 12));
  }
  lines.push_back(" found " + right(std::to_string(tokens.size()), 12) + "  data columns");
  lines.push_back(" last entry = " + left(tokens.empty() ? "" : tokens.back(), 12));
  return lines;
}

// The closing lines of a complete run on 19 January 2024 with the three
// locations of the worked configuration.
inline std::vector<std::string> closing_lines() {
  return {" ",
          " Output file :table_2024.txt" + blanks(26),
          " ",
          " LocationsRIV1LocationsLAK2LocationsCRK3",
          " ",
          " Time ofrun:        2024           1          19           0",
          " Compile date 2024/01/19 - New QV format",
          " Kestrune.exe - normal ending"};
}

// Hourly table file records: the header and the data rows.
inline const std::string missing_field = "    -999.000";
inline const std::string placeholder = "yyyy-mm-dd hh:00";

inline std::string table_header(const std::vector<std::string>& names = gauges) {
  std::string line = "     date & time";
  for (const auto& name : names) line += right(left(name, 4), 12);
  return line;
}

// A data row: the 16-character label and each value field as written.
inline std::string table_row(std::string_view label, std::initializer_list<std::string_view> values) {
  std::string line(label);
  for (const auto v : values) line += right(v, 12);
  return line;
}

// Header (element 0) and `rows` placeholder rows (element k is row k).
inline std::vector<std::string> placeholder_table(std::size_t rows, const std::vector<std::string>& names = gauges) {
  std::vector<std::string> lines{table_header(names)};
  std::string row = placeholder;
  for (std::size_t i = 0; i < names.size(); ++i) row += missing_field;
  lines.insert(lines.end(), rows, row);
  return lines;
}

struct RunOutcome {
  std::int32_t status;
  std::string console;
  std::string errors;
};

// A new directory under `parent` named `prefix` and eight random letters;
// empty when none could be made.
inline fs::path new_directory(const fs::path& parent, std::string_view prefix) {
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    for (int i = 0; i < 8; ++i) name += letters[pick(random)];
    std::error_code ec;
    if (fs::create_directory(parent / name, ec)) return parent / name;
  }
  return {};
}

// A working directory with a debug subdirectory, removed after the test.
class RunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = new_directory(fs::temp_directory_path(), "kestrune-run-");
    ASSERT_FALSE(dir_.empty());
    fs::create_directory(dir_ / "debug");
  }

  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path at(std::string_view name) const { return dir_ / fs::path(std::string(name)); }

  void write(std::string_view name, std::string_view bytes) const {
    std::ofstream file(at(name), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << "cannot write " << name;
  }

  std::string read(std::string_view name) const {
    std::ifstream file(at(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  // Every file under the working directory, by its path there, with its bytes.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      const std::string name = fs::relative(e.path(), dir_).generic_string();
      files[name] = e.is_regular_file() ? read(name) : std::string("(directory)");
    }
    return files;
  }

  // The configuration of the worked example, keyed 2024.
  void write_configuration() const { write("2024_Kestrune.cfg", configuration()); }

  RunOutcome run(std::optional<std::string> argument = std::string("2024"), std::string today = "20240119") const {
    std::ostringstream console;
    std::ostringstream errors;
    const RunEnvironment environment{dir_, std::move(argument), std::move(today), console, errors};
    const std::int32_t status = run_kestrune(environment);
    return {status, console.str(), errors.str()};
  }

  // A run asked to preview (--dry-run) or to record its changes (--changes FILE).
  RunOutcome run_with(bool dry_run, std::optional<std::string> changes,
                      std::optional<std::string> argument = std::string("2024"), std::string today = "20240119") const {
    std::ostringstream console;
    std::ostringstream errors;
    const RunEnvironment environment{dir_,   std::move(argument), std::move(today), console,
                                     errors, std::nullopt,        dry_run,          std::move(changes)};
    const std::int32_t status = run_kestrune(environment);
    return {status, console.str(), errors.str()};
  }

  // The lines of a file the run wrote, checking that each ends in CR LF.
  std::vector<std::string> file_lines(std::string_view name) const {
    const std::string text = read(name);
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
      const std::size_t lf = text.find('\n', from);
      if (lf == std::string::npos || lf == from || text[lf - 1] != '\r') {
        ADD_FAILURE() << name << ": line " << lines.size() + 1 << " does not end in CR LF";
        break;
      }
      lines.push_back(text.substr(from, lf - 1 - from));
      from = lf + 1;
    }
    return lines;
  }

  // The names in the working directory.
  std::set<std::string> directory_names() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path dir_;
};

}  // namespace kestrune::test

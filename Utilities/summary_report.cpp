/*
 * Writes location summaries as aligned text columns under a heading line, or as CSV. Both forms
 * take their cells from one function, whose eleven fields stand in the order of the two name
 * lists, so all three must change together. A cell with nothing to show is an empty string there,
 * and only the column form turns it into "-". The i-th name belongs to the i-th summary, so there
 * must be at least as many names as summaries.
 */
#include "Utilities/summary_report.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "Utilities/csv_field.h"
#include "Utilities/table_hours.h"

namespace kestrune {
namespace {

// Sixteen characters hold any 32-bit value: the longest, -2147483648, has eleven. to_chars adds no
// terminating zero, so the end pointer sets the length.
std::string number(std::int32_t value) {
  char buffer[16];
  return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}

std::string decimals3(double value) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  std::string text(buffer, r.ptr);
  // A small negative value such as -0.0004 rounds to "-0.000"; without its sign it reads 0.000.
  if (text == "-0.000") text.erase(0, 1);
  return text;
}

std::string hour_text(std::int32_t year, std::int32_t row, bool iso) {
  std::string text;
  // Rows count from 1, so 0 means there is no such row.
  if (row == 0) return text;
  if (iso) {
    append_iso_hour(text, hour_of_row(year, row));
  } else {
    append_label_hour(text, hour_of_row(year, row));
  }
  return text;
}

// The fields of one location, the same for both forms.
std::vector<std::string> fields(std::int32_t year, std::string_view name, const LocationSummary& s, bool iso) {
  // With no values counted, minimum, mean and maximum stay empty rather than show numbers that
  // stand for nothing.
  const bool any = s.with_value > 0;
  return {std::string(name),
          number(s.with_value),
          number(s.missing),
          number(s.gap_length()),
          hour_text(year, s.gap_first, iso),
          hour_text(year, s.gap_last, iso),
          hour_text(year, s.first_value, iso),
          hour_text(year, s.last_value, iso),
          any ? decimals3(static_cast<double>(s.minimum)) : std::string(),
          any ? decimals3(s.mean) : std::string(),
          any ? decimals3(static_cast<double>(s.maximum)) : std::string()};
}

const std::vector<std::string> column_names = {"location", "values", "missing",     "longest gap",
                                               "gap from", "gap to", "first value", "last value",
                                               "min",      "mean",   "max"};
const std::vector<std::string> csv_names = {"location",
                                            "hours_with_value",
                                            "hours_missing",
                                            "longest_gap_hours",
                                            "longest_gap_from",
                                            "longest_gap_to",
                                            "first_value",
                                            "last_value",
                                            "min",
                                            "mean",
                                            "max"};

}  // namespace

std::string summary_columns(const SummaryHeading& heading, std::span<const std::string_view> names,
                            std::span<const LocationSummary> summaries) {
  std::string text(heading.table_name);
  text += ": " + number(heading.rows) + " hourly rows, " + number(static_cast<std::int32_t>(names.size())) +
          " locations; row 1 is ";
  text += hour_text(heading.year, 1, false);
  text += heading.year_from_labels ? " (year from the row labels)\n" : " (no row label names a date: this year)\n";

  // The headings go in as the first row, so a column is never narrower than its heading.
  std::vector<std::vector<std::string>> lines{column_names};
  for (std::size_t i = 0; i < summaries.size(); ++i) {
    auto f = fields(heading.year, names[i], summaries[i], false);
    for (auto& field : f) {
      if (field.empty()) field = "-";
    }
    lines.push_back(std::move(f));
  }
  std::vector<std::size_t> widths(column_names.size(), 0);
  for (const auto& line : lines) {
    for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], line[c].size());
  }
  for (const auto& line : lines) {
    std::string out;
    for (std::size_t c = 0; c < line.size(); ++c) {
      if (c > 0) out += "  ";
      // The width is the largest in the column, so this cannot go below zero: "7" in a column six
      // wide gets five blanks.
      const std::size_t pad = widths[c] - line[c].size();
      // Names and hours to the left, counts and values to the right.
      const bool left = c == 0 || (c >= 4 && c <= 7);
      if (!left) out.append(pad, ' ');
      out += line[c];
      // Nothing is padded after the last column, so padding never leaves blanks at a line's end.
      if (left && c + 1 < line.size()) out.append(pad, ' ');
    }
    text += out + "\n";
  }
  return text;
}

std::string summary_csv(const SummaryHeading& heading, std::span<const std::string_view> names,
                        std::span<const LocationSummary> summaries) {
  std::string text;
  // These fixed names hold no comma or quote and go out as they stand; the fields below go through
  // append_csv_field.
  for (std::size_t c = 0; c < csv_names.size(); ++c) text += (c > 0 ? "," : "") + csv_names[c];
  text += '\n';
  for (std::size_t i = 0; i < summaries.size(); ++i) {
    const auto f = fields(heading.year, names[i], summaries[i], true);
    for (std::size_t c = 0; c < f.size(); ++c) {
      if (c > 0) text += ',';
      append_csv_field(text, f[c]);
    }
    text += '\n';
  }
  return text;
}

}  // namespace kestrune

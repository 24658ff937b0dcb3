// SPDX-License-Identifier: Apache-2.0
#include "Utilities/table_check.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "Utilities/hourly_table.h"
#include "common/gregorian_calendar.h"
#include "tablefile/row_shape.h"
#include "tablefile/table_hours.h"

namespace kestrune {
namespace {

// The header row (A16,<NL>A12) has the data rows' widths.
constexpr std::size_t label_width = table_label_width;
constexpr std::size_t name_width = table_value_width;
constexpr std::size_t shown_length = 40;

// A piece of a file in a message: cut short, control characters as '?'.
void append_shown(std::string& text, std::string_view piece) {
  text += '"';
  for (const char c : piece.substr(0, shown_length)) {
    const auto u = static_cast<unsigned char>(c);
    text += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  if (piece.size() > shown_length) text += "...";
  text += '"';
}

// The key a configuration file is named after: 2024 for 2024_Kestrune.cfg.
std::string_view key_of(std::string_view configuration) {
  constexpr std::string_view suffix = "_Kestrune.cfg";
  if (configuration.ends_with(suffix)) configuration.remove_suffix(suffix.size());
  return trim_blanks(configuration);
}

// A name for the table of `year` after the table `table` of `old_year`: the
// old year in the name replaced (hourly_2024.txt, hourly_2025.txt), or the
// year put before the extension (table.txt, table_2025.txt).
std::string new_table_name(std::string_view table, std::string_view old_year, std::string_view year) {
  std::string name(table);
  const std::size_t directory_end = name.find_last_of("/\\");
  const std::size_t file_start = directory_end == std::string::npos ? 0 : directory_end + 1;
  if (const std::size_t at = name.rfind(old_year); at != std::string::npos && at >= file_start) {
    name.replace(at, old_year.size(), year);
    return name;
  }
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot <= file_start) dot = name.size();
  name.insert(dot, "_" + std::string(year));
  return name;
}

// A year as --year takes it: four digits (year 1 is 0001).
std::string four_digit_year(std::int32_t year) {
  std::string text = std::to_string(year);
  if (year >= 0 && text.size() < 4) text.insert(0, 4 - text.size(), '0');
  return text;
}

constexpr std::string_view only_add_at_end =
    "; a configuration may only add locations after the table's last column: put the location lines back in the "
    "table's order, or point the configuration at a new table file";

}  // namespace

std::string header_mismatch(std::string_view header, std::span<const FixedText<4>> GNAME, const TableNames& names) {
  std::string message = "kestrune: ";
  message += names.table;
  if (!header.starts_with(table_header_start)) {
    message += " is not an hourly table file: its first line reads ";
    append_shown(message, header);
    message += " where a table's header begins with ";
    append_shown(message, table_header_start);
    message += "; check the table file name in ";
    message += names.configuration;
    return message;
  }
  // Lines that end in CR alone read as one line: the whole file would be
  // taken for a header of thousands of columns.
  if (header.find('\r') != std::string_view::npos) {
    message += " ends its lines with CR alone, which a table may not: give it CR LF (or LF) line ends, or point ";
    message += names.configuration;
    message += " at the right table file";
    return message;
  }
  // The header's column names, each field's blanks trimmed; blank fields at
  // the end are no columns.
  const std::string_view fields = header.substr(label_width);
  const std::size_t columns = header_columns(header);
  const auto column_name = [fields](std::size_t i) { return trim_blanks(fields.substr(i * name_width, name_width)); };

  const std::size_t common = std::min(columns, GNAME.size());
  for (std::size_t i = 0; i < common; ++i) {
    const std::string_view configured = trim_blanks(GNAME[i].view());
    if (column_name(i) == configured) continue;
    // A name that stands nowhere in the other list is a location renamed on
    // one side only: the header can be renamed too, keeping the values.
    bool moved = false;
    for (std::size_t j = 0; j < columns; ++j) moved = moved || column_name(j) == configured;
    for (const FixedText<4>& name : GNAME) moved = moved || trim_blanks(name.view()) == column_name(i);
    message += " column ";
    message += std::to_string(i + 1);
    message += " holds ";
    append_shown(message, column_name(i));
    message += " where ";
    message += names.configuration;
    message += " names ";
    append_shown(message, configured);
    if (!moved) {
      message += ": if the location was renamed, rename the column in line 1 of ";
      message += names.table;
      message += " as well (the name ends at character ";
      message += std::to_string(label_width + (i + 1) * name_width);
      message += "), which keeps the year's values; otherwise put ";
      append_shown(message, column_name(i));
      message += " back in ";
      message += names.configuration;
      return message;
    }
    message += only_add_at_end;
    return message;
  }
  if (columns > GNAME.size()) {
    message += " holds ";
    message += std::to_string(columns);
    message += " locations where ";
    message += names.configuration;
    message += " names ";
    if (names.negative_count < 0 && GNAME.empty()) {
      message += "none (its location count, ";
      message += std::to_string(names.negative_count);
      message += ", is taken as 0)";
    } else {
      message += std::to_string(GNAME.size());
    }
    message += " (column ";
    message += std::to_string(GNAME.size() + 1);
    message += " holds ";
    append_shown(message, column_name(GNAME.size()));
    message += ")";
    message += only_add_at_end;
    return message;
  }
  return {};
}

bool label_fits_row(std::string_view label, std::int32_t JDAY1, std::int32_t k) noexcept {
  RowHour h;
  if (!label_hour(label, h)) return true;
  return HOUR_INDEX(JDAY1, h.year, h.month, h.day, h.hour) == k;
}

bool RowLabelCheck::fits(std::string_view label, std::int32_t k) noexcept {
  if (k == k_ + 1 && label.size() >= 16 && std::memcmp(label.data(), date_, sizeof date_) == 0 &&
      label.substr(13, 3) == ":00" && label[11] >= '0' && label[11] <= '9' && label[12] >= '0' && label[12] <= '9') {
    const std::int32_t hour = (label[11] - '0') * 10 + (label[12] - '0');
    if (hour == hour_ + 1 && hour <= 24) {
      k_ = k;
      hour_ = hour;
      return true;
    }
  }
  RowHour h;
  k_ = -1;
  if (!label_hour(label, h)) return true;
  if (HOUR_INDEX(JDAY1_, h.year, h.month, h.day, h.hour) != k) return false;
  k_ = k;
  hour_ = h.hour;
  std::memcpy(date_, label.data(), sizeof date_);
  return true;
}

std::string label_mismatch(std::string_view label, std::int32_t k, std::int32_t line, std::int32_t year,
                           const TableNames& names) {
  const std::string_view shown_label = label.substr(0, std::min(label.size(), label_width));
  std::string message = "kestrune: ";
  message += names.table;
  // A label that names row k's hour of another year: the table is that
  // year's (the last row's label names 1 January of the year after).
  RowHour h;
  if (label_hour(label, h)) {
    for (const std::int32_t other : {h.year, h.year - 1}) {
      if (other == year || HOUR_INDEX(JULIAN(other, 1, 1), h.year, h.month, h.day, h.hour) != k) continue;
      const std::string other_year = four_digit_year(other);
      message += " holds the hours of ";
      message += other_year;
      message += " (line ";
      message += std::to_string(line);
      message += " is labelled ";
      message += shown_label;
      message += ") and this run is for ";
      message += four_digit_year(year);
      message += ": finish it with kestrune --year ";
      message += other_year;
      message += ' ';
      message += key_of(names.configuration);
      message += ", then edit ";
      message += names.configuration;
      message += " line 3 (Table file) to name a new table, for example ";
      message += new_table_name(names.table, other_year, four_digit_year(year));
      return message;
    }
  }
  message += " line ";
  message += std::to_string(line);
  message += " is labelled ";
  append_shown(message, shown_label);
  message += " where row ";
  message += std::to_string(k);
  message += " of ";
  message += std::to_string(year);
  message += " is ";
  std::string expected;
  append_label_hour(expected, hour_of_row(year, k));
  append_shown(message, expected);
  message +=
      "; each line after the header holds the next hour of the year: remove blank or extra lines before it, "
      "or put back missing ones";
  return message;
}

}  // namespace kestrune

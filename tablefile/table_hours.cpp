// SPDX-License-Identifier: Apache-2.0
#include "tablefile/table_hours.h"

#include <algorithm>
#include <charconv>

#include "common/gregorian_calendar.h"
#include "tablefile/table_format.h"

namespace kestrune {
namespace {

// Converts between table rows, dates and the texts that name them. The arithmetic runs on a single
// scale of hours, the JULIAN day number times 24 plus the hour, so that hours can be compared and
// subtracted across days and years. period_hour puts a period's limit on that scale and
// rows_in_period turns such limits into rows, while table_year goes from labels, read by
// label_hour, back to the year they belong to.
void append_number(std::string& text, std::int32_t value, int digits) {
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value < 0 ? -value : value).ptr;
  if (value < 0) text += '-';
  for (auto n = end - buffer; n < digits; ++n) text += '0';
  text.append(buffer, end);
}

void append_date_hour(std::string& text, const RowHour& h, char separator) {
  append_number(text, h.year, 4);
  text += '-';
  append_number(text, h.month, 2);
  text += '-';
  append_number(text, h.day, 2);
  text += separator;
  append_number(text, h.hour, 2);
  text += ":00";
}

// There is no check for overflow, and an empty text gives 0 and true; the callers pass fields of
// two or four characters. On false, value holds the digits read so far.
bool digits(std::string_view text, std::int32_t& value) noexcept {
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Plain division rounds toward zero; this rounds down, so -1 by 24 gives -1 instead of 0 and an
// hour before midnight falls on the day before.
constexpr std::int32_t floor_div(std::int32_t a, std::int32_t b) noexcept {
  return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

}  // namespace

std::int32_t hours_in_year(std::int32_t year) noexcept {
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return leap ? max_rows : max_rows - 24;
}

RowHour hour_of_row(std::int32_t year, std::int32_t k) noexcept {
  RowHour h;
  // Row 24 comes out as hour 0 of 2 January, not as hour 24 of 1 January; the hour is always 0 to
  // 23.
  GREGORIAN(JULIAN(year, 1, 1) + floor_div(k, 24), h.year, h.month, h.day);
  h.hour = k - 24 * floor_div(k, 24);
  return h;
}

void append_iso_hour(std::string& text, const RowHour& h) { append_date_hour(text, h, 'T'); }
void append_label_hour(std::string& text, const RowHour& h) { append_date_hour(text, h, ' '); }

bool label_hour(std::string_view label, RowHour& h) noexcept {
  // The fixed positions read below need these 16 characters; anything after them, such as the
  // seconds, is ignored.
  if (label.size() < 16) return false;
  if (label[4] != '-' || label[7] != '-' || label[10] != ' ' || label.substr(13, 3) != ":00") return false;
  if (!digits(label.substr(0, 4), h.year) || !digits(label.substr(5, 2), h.month) ||
      !digits(label.substr(8, 2), h.day) || !digits(label.substr(11, 2), h.hour)) {
    return false;
  }
  // Hour 24 is accepted and left as it is; table_year's sum makes it equal to hour 0 of the next
  // day.
  return h.month >= 1 && h.month <= 12 && h.day >= 1 && h.day <= 31 && h.hour <= 24;
}

bool period_hour(std::string_view text, bool end_of_day, std::int32_t& hour) noexcept {
  RowHour h;
  if (text.size() == 10) {
    if (text[4] != '-' || text[7] != '-') return false;
  } else if (text.size() == 16) {
    if (text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') || text.substr(13, 3) != ":00") {
      return false;
    }
    if (!digits(text.substr(11, 2), h.hour) || h.hour > 24) return false;
  } else {
    return false;
  }
  if (!digits(text.substr(0, 4), h.year) || !digits(text.substr(5, 2), h.month) || !digits(text.substr(8, 2), h.day)) {
    return false;
  }
  if (h.month < 1 || h.month > 12 || h.day < 1 || h.day > 31) return false;
  // A date must come back unchanged from its day number, which refuses a day its month does not
  // have, such as 31 April.
  const std::int32_t day = JULIAN(h.year, h.month, h.day);
  RowHour back;
  GREGORIAN(day, back.year, back.month, back.day);
  if (back.year != h.year || back.month != h.month || back.day != h.day) return false;
  // A bare date closing a period means the end of that day, 24 hours on. `hour` is set only on
  // success.
  hour = day * 24 + h.hour + (text.size() == 10 && end_of_day ? 24 : 0);
  return true;
}

std::int32_t row_end_hour(std::int32_t year, std::int32_t k) noexcept { return JULIAN(year, 1, 1) * 24 + k; }

RowRange rows_in_period(std::int32_t year, std::int32_t rows, const std::int32_t* from,
                        const std::int32_t* to) noexcept {
  // Row k is the hour from row_end_hour(k) - 1 to row_end_hour(k).
  const std::int32_t start = row_end_hour(year, 0);
  RowRange r{1, rows};
  // For the whole of 2 January, from is start + 24 and to is start + 48, giving rows 25 to 48. A
  // period that misses the table leaves first greater than last.
  if (from != nullptr) r.first = std::max(r.first, *from - start + 1);
  if (to != nullptr) r.last = std::min(r.last, *to - start);
  return r;
}

TableYear table_year(const StoredTable& table, std::int32_t current_year) {
  TableYear result;
  for (std::int32_t k = 1; k <= table.rows; ++k) {
    RowHour h;
    if (!label_hour(table.labels[static_cast<std::size_t>(k - 1)].view(), h)) continue;
    // The hour the label names, less k hours, is the start of the table's
    // year; the nearest midnight is taken, so a label an hour or two off its
    // row (as a blank line in the file leaves them) still points at its year.
    const std::int32_t start_hour = JULIAN(h.year, h.month, h.day) * 24 + h.hour - k;
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    // Adding 12 before rounding down keeps a start two hours early, at 22:00 on 31 December, in
    // the year that follows.
    GREGORIAN(floor_div(start_hour + 12, 24), year, month, day);
    // The years stay sorted and without duplicates, as lower_bound needs; back() below is
    // therefore the latest one.
    const auto at = std::lower_bound(result.label_years.begin(), result.label_years.end(), year);
    if (at == result.label_years.end() || *at != year) result.label_years.insert(at, year);
  }
  result.from_labels = !result.label_years.empty();
  result.year = result.from_labels ? result.label_years.back() : current_year;
  return result;
}

}  // namespace kestrune

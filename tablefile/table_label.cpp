// SPDX-License-Identifier: Apache-2.0
#include "tablefile/table_label.h"

#include <algorithm>

#include "textrecords/formatted_io.h"
#include "textrecords/items.h"
#include "textrecords/record_io.h"

namespace kestrune {

TableLabel timestamp_label_by_layout(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour) {
  TableLabel label;
  TextValueSink sink(label.data(), label.size());
  const OutItem items[] = {out(year), out(month), out(day), out(hour)};
  // The layout fills all of the label; a text value cannot fail.
  (void)formatted_write(sink, layouts::table_label(), items);
  return label;
}

namespace {

// Writes the `width` decimal digits of value, zero-padded, ending at `end`.
void put_digits(char* end, std::uint32_t value, int width) noexcept {
  for (int i = 0; i < width; ++i) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

TableLabel timestamp_label(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour) {
  // Every record stores a label: the usual one, each number within its
  // width and not negative, is put together directly, character for
  // character what the layout writes; any other goes through the layout
  // (asterisks for a number that does not fit).
  const auto y = static_cast<std::uint32_t>(year);
  const auto m = static_cast<std::uint32_t>(month);
  const auto d = static_cast<std::uint32_t>(day);
  const auto h = static_cast<std::uint32_t>(hour);
  if (y > 9999 || m > 99 || d > 99 || h > 99) return timestamp_label_by_layout(year, month, day, hour);
  TableLabel label;
  char* const c = label.data();
  put_digits(c + 4, y, 4);
  c[4] = '-';
  put_digits(c + 7, m, 2);
  c[7] = '-';
  put_digits(c + 10, d, 2);
  c[10] = ' ';
  put_digits(c + 13, h, 2);
  constexpr char minutes_and_seconds[] = ":00:00";
  static_assert(13 + sizeof minutes_and_seconds - 1 == table_label_length);
  std::copy(minutes_and_seconds, minutes_and_seconds + 6, c + 13);
  return label;
}

}  // namespace kestrune

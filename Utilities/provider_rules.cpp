// SPDX-License-Identifier: Apache-2.0
#include "Utilities/provider_rules.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Utilities/hourly_table.h"
#include "textrecords/characters.h"

namespace kestrune {

using charclass::is_blank;
using charclass::is_digit;

bool begins_with_date(std::string_view line) noexcept {
  std::size_t p = 0;
  while (p < line.size() && is_blank(line[p])) ++p;
  // For a blank line p equals the size, which substr accepts, and the empty view then fails the
  // length test.
  const std::string_view t = line.substr(p);
  if (t.size() < 10) return false;
  for (std::size_t i = 0; i < 10; ++i) {
    // Only hyphens count here, while scan_plain_start takes other separators too: "2024/03/05" is
    // no date to this function. The numbers are not judged, so "2024-99-99" passes.
    if (i == 4 || i == 7) {
      if (t[i] != '-') return false;
    } else if (!is_digit(t[i])) {
      return false;
    }
  }
  return true;
}

bool possible_date_and_hour(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour) noexcept {
  // The month has to be in range before it indexes days below.
  if (month < 1 || month > 12 || hour < 0 || hour > 24 || day < 1) return false;
  static constexpr std::int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 is a leap year, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const std::int32_t last = days[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= last;
}

Placement place_record(std::int32_t JDAY1, std::int32_t rows, std::int32_t year, std::int32_t month, std::int32_t day,
                       std::int32_t hour) noexcept {
  // Tested first, so that HOUR_INDEX is asked only about hours that exist.
  if (!possible_date_and_hour(year, month, day, hour)) return {RecordPlace::ImpossibleTime, 0};
  const std::int32_t k = HOUR_INDEX(JDAY1, year, month, day, hour);
  // Rows count from 1. The index is handed back even when it is outside the table, so place must
  // be checked before row is used.
  if (k < 1 || k > rows) return {RecordPlace::OutsideTable, k};
  return {RecordPlace::Row, k};
}

std::int32_t count_unheld(std::span<const float> values) noexcept {
  std::size_t i = 0;
  std::int32_t unheld = 0;
#if defined(__SSE2__)
  const __m128 above = _mm_set1_ps(table_value_limit);
  const __m128 below = _mm_set1_ps(table_value_negative_limit);
  // Each lane counts down by one for every value it holds (a held lane's
  // mask is -1).
  __m128i held = _mm_setzero_si128();
  // Takes whole groups of four; of 10 values, the last two are left to the loop at the end.
  for (; i + 4 <= values.size(); i += 4) {
    // An unaligned load, because a span may start at any float.
    const __m128 v = _mm_loadu_ps(values.data() + i);
    // Ordered comparisons: false for NaN, as in table_holds.
    held = _mm_add_epi32(held, _mm_castps_si128(_mm_and_ps(_mm_cmplt_ps(v, above), _mm_cmpgt_ps(v, below))));
  }
  // The aligned store below needs this 16-byte alignment.
  alignas(16) std::int32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), held);
  // The lanes are zero or negative: 8 values with 6 held give 8 - 6 = 2.
  unheld = static_cast<std::int32_t>(i) + lanes[0] + lanes[1] + lanes[2] + lanes[3];
#endif
  // Finishes the remainder, or counts everything where SSE2 is not available.
  for (; i < values.size(); ++i) unheld += table_holds(values[i]) ? 0 : 1;
  return unheld;
}

}  // namespace kestrune

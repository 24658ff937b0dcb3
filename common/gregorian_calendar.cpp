// SPDX-License-Identifier: Apache-2.0
#include "common/gregorian_calendar.h"

namespace kestrune {
namespace {

// 32-bit signed arithmetic as on the machines the formulas were written for:
// a sum or product beyond the range wraps around (two's complement) instead
// of being undefined.  Inside the exact domain nothing wraps.
constexpr std::int32_t wrap(std::int64_t value) noexcept { return static_cast<std::int32_t>(value); }
constexpr std::int32_t times(std::int32_t a, std::int32_t b) noexcept { return wrap(std::int64_t{a} * b); }

}  // namespace

// Integer formulas for machines without floating point: every division
// truncates toward zero and every product is formed before the division that
// follows it.  Floor division would put every date from March on a day off.

std::int32_t JULIAN(std::int32_t year, std::int32_t month, std::int32_t day) noexcept {
  const std::int32_t a = wrap(std::int64_t{month} - 14) / 12;  // -1 for January and February, else 0
  const std::int32_t t1 = times(1461, wrap(std::int64_t{year} + 4800 + a)) / 4;
  const std::int32_t t2 = times(367, wrap(std::int64_t{month} - 2 - 12 * std::int64_t{a})) / 12;
  const std::int32_t t3 = times(3, wrap(std::int64_t{year} + 4900 + a) / 100) / 4;
  return wrap(std::int64_t{day} - 32075 + t1 + t2 - t3);
}

void GREGORIAN(std::int32_t julian_day_number, std::int32_t& year, std::int32_t& month, std::int32_t& day) noexcept {
  std::int32_t l = wrap(std::int64_t{julian_day_number} + 68569);
  const std::int32_t n = times(4, l) / 146097;
  l = wrap(std::int64_t{l} - wrap(std::int64_t{146097} * n + 3) / 4);
  std::int32_t i = times(4000, wrap(std::int64_t{l} + 1)) / 1461001;
  l = wrap(std::int64_t{l} - times(1461, i) / 4 + 31);
  std::int32_t j = times(80, l) / 2447;
  const std::int32_t k = wrap(std::int64_t{l} - times(2447, j) / 80);
  l = j / 11;
  j = wrap(std::int64_t{j} + 2 - 12 * std::int64_t{l});
  i = wrap(std::int64_t{times(100, wrap(std::int64_t{n} - 49))} + i + l);
  year = i;
  month = j;
  day = k;
}

}  // namespace kestrune

#include "common/gregorian_calendar.h"

namespace kestrune {

// Integer formulas for machines without floating point: every division
// truncates toward zero and every product is formed before the division that
// follows it.  Floor division would put every date from March on a day off.

std::int32_t JULIAN(std::int32_t year, std::int32_t month, std::int32_t day) noexcept {
  const std::int32_t a = (month - 14) / 12;  // -1 for January and February, else 0
  const std::int32_t t1 = 1461 * (year + 4800 + a) / 4;
  const std::int32_t t2 = 367 * (month - 2 - 12 * a) / 12;
  const std::int32_t t3 = 3 * ((year + 4900 + a) / 100) / 4;
  return (day - 32075) + t1 + t2 - t3;
}

void GREGORIAN(std::int32_t julian_day_number, std::int32_t& year, std::int32_t& month,
               std::int32_t& day) noexcept {
  std::int32_t l = julian_day_number + 68569;
  const std::int32_t n = 4 * l / 146097;
  l = l - (146097 * n + 3) / 4;
  std::int32_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  std::int32_t j = 80 * l / 2447;
  const std::int32_t k = l - 2447 * j / 80;
  l = j / 11;
  j = j + 2 - 12 * l;
  i = 100 * (n - 49) + i + l;
  year = i;
  month = j;
  day = k;
}

}  // namespace kestrune

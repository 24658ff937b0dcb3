// SPDX-License-Identifier: Apache-2.0
#include "common/julian_day.h"

#include <string>

namespace kestrune {

// Finds the day of the year from the month's start in JU_MON, plus the leap day, and refuses a
// month outside the table with the exception built here.
MonthOutOfRange::MonthOutOfRange(std::int32_t month, std::int32_t bound)
    : std::out_of_range("index " + std::to_string(month) + " of JU_MON is " +
                        (bound < 2 ? "below its lower bound " : "above its upper bound ") + std::to_string(bound)),
      month_(month),
      bound_(bound) {}

std::int32_t JULIAN_DAY(std::int32_t year, std::int32_t month, std::int32_t day) {
  if (month < 1) throw MonthOutOfRange(month, 1);
  if (month > static_cast<std::int32_t>(JU_MON.size())) throw MonthOutOfRange(month, 24);
  std::int32_t r = day + JU_MON[static_cast<std::size_t>(month - 1)] - 1;
  // For 2024, 3, -100 the sum 60 - 100 - 1 = -41 becomes 1, then 2.
  if (r < 1) r = 1;  // the lower bound comes before the leap day
  if (year % 4 == 0 && month >= 3) r = r + 1;
  return r;
}

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// The day of the year of a date, from a table of month starts.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

namespace kestrune {

// The day of a 365-day year on which month m starts; months 13 to 24 repeat
// months 1 to 12.
inline constexpr std::array<std::int32_t, 24> JU_MON = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335,
                                                        1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

// Thrown for a month outside 1 ... 24; what() names JU_MON, the month and the
// bound it broke.
class MonthOutOfRange : public std::out_of_range {
 public:
  MonthOutOfRange(std::int32_t month, std::int32_t bound);
  std::int32_t month() const noexcept { return month_; }
  std::int32_t bound() const noexcept { return bound_; }

 private:
  std::int32_t month_;
  std::int32_t bound_;
};

// Day of the year (1 = 1 January); every year divisible by 4 is a leap year.
std::int32_t JULIAN_DAY(std::int32_t year, std::int32_t month, std::int32_t day);

}  // namespace kestrune

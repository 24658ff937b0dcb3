// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>

#include "common/gregorian_calendar.h"
#include "common/julian_day.h"

namespace kestrune {
namespace {

struct Date {
  std::int32_t y, m, d;
};

TEST(Julian, KnownDayNumbers) {
  struct Case {
    Date date;
    std::int32_t jd;
  };
  const Case cases[] = {
      {{2000, 1, 1}, 2451545}, {{1970, 1, 1}, 2440588}, {{2024, 1, 1}, 2460311}, {{1, 1, 1}, 1721426},
      {{2023, 1, 1}, 2459946}, {{-4713, 11, 24}, 0},    {{-4800, 3, 1}, -32044}, {{1465002, 10, 17}, 536802342},
  };
  for (const auto& c : cases) EXPECT_EQ(JULIAN(c.date.y, c.date.m, c.date.d), c.jd) << c.date.y;
}

TEST(Julian, DaysAndMonthsOutsideTheirRangeCountOn) {
  EXPECT_EQ(JULIAN(2024, 1, 32), JULIAN(2024, 2, 1));
  EXPECT_EQ(JULIAN(2024, 3, 0), JULIAN(2024, 2, 29));
  EXPECT_EQ(JULIAN(2023, 13, 1), JULIAN(2024, 1, 1));
  EXPECT_EQ(JULIAN(2024, 0, 1), JULIAN(2023, 12, 1));
}

// Far outside the exact domain the 32-bit products wrap around as on a 32-bit
// machine: the numbers mean nothing, but they are defined (a provider record
// gives the year 2000000000 as "20Q8" in its four characters).  The expected
// numbers were worked out by hand with every product and sum taken modulo
// 2^32 before the division that follows it.
TEST(Julian, FarOutsideTheDomainWrapsAround) {
  struct Case {
    Date date;
    std::int32_t jd;
  };
  const Case cases[] = {
      {{2000000000, 1, 1}, 342280740},
      {{-2000000000, 1, 1}, -338838620},
      {{2147483647, 12, 31}, -519043726},
      {{1000000, 1, 1}, 366963560},  // inside the domain: exact
  };
  for (const auto& c : cases) EXPECT_EQ(JULIAN(c.date.y, c.date.m, c.date.d), c.jd) << c.date.y;
}

TEST(Gregorian, FarOutsideTheDomainWrapsAround) {
  Date date{};
  GREGORIAN(2147483647, date.y, date.m, date.d);
  EXPECT_EQ(date.y, -4713);
  EXPECT_EQ(date.m, 11);
  EXPECT_EQ(date.d, -2147483625);
  GREGORIAN(-2147483647 - 1, date.y, date.m, date.d);
  EXPECT_EQ(date.y, -4713);
  EXPECT_EQ(date.m, 11);
  EXPECT_EQ(date.d, -2147483624);
}

TEST(Julian, CenturyLeapRule) {
  EXPECT_EQ(JULIAN(1900, 3, 1) - JULIAN(1900, 2, 28), 1);
  EXPECT_EQ(JULIAN(2000, 3, 1) - JULIAN(2000, 2, 28), 2);
  EXPECT_EQ(JULIAN(2100, 3, 1) - JULIAN(2100, 2, 28), 1);
}

TEST(Gregorian, KnownDates) {
  std::int32_t y = 0, m = 0, d = 0;
  GREGORIAN(0, y, m, d);
  EXPECT_EQ(y, -4713);
  EXPECT_EQ(m, 11);
  EXPECT_EQ(d, 24);
  GREGORIAN(2451545, y, m, d);
  EXPECT_EQ(y, 2000);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(d, 1);
}

// Walks day numbers one by one, checking that each maps to the next calendar
// date and back.  The default run covers about 3 million days around the
// present; the exhaustive build covers the whole exact domain.
void sweep(std::int32_t first, std::int32_t last) {
  static constexpr std::int32_t month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::int32_t y = 0, m = 0, d = 0;
  GREGORIAN(first, y, m, d);
  ASSERT_EQ(JULIAN(y, m, d), first);
  for (std::int32_t jd = first + 1; jd <= last; ++jd) {
    // the expected next date, by the plain Gregorian rules
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const std::int32_t len = m == 2 && leap ? 29 : month_days[m - 1];
    if (++d > len) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
    std::int32_t gy = 0, gm = 0, gd = 0;
    GREGORIAN(jd, gy, gm, gd);
    if (gy != y || gm != m || gd != d || JULIAN(y, m, d) != jd) {
      FAIL() << "day " << jd << " expected " << y << '-' << m << '-' << d << " got " << gy << '-' << gm << '-' << gd;
    }
  }
}

TEST(Calendar, RoundTripOverMillionsOfDays) { sweep(1000000, 4000000); }

#ifdef KESTRUNE_EXHAUSTIVE
TEST(Calendar, RoundTripOverTheWholeDomain) { sweep(-32044, 536802342); }
#endif

TEST(JulianDay, DayOfTheYear) {
  struct Case {
    Date date;
    std::int32_t day;
  };
  const Case cases[] = {
      {{2023, 3, 1}, 60},  {{2024, 3, 1}, 61}, {{1900, 3, 1}, 61},    {{2023, 12, 31}, 365}, {{2024, 12, 31}, 366},
      {{2024, 2, 30}, 61}, {{2024, 1, 0}, 1},  {{2024, 1, -5}, 1},    {{2024, 3, -100}, 2},  {{2023, 13, 1}, 1},
      {{2024, 13, 1}, 2},  {{-4, 3, 1}, 61},   {{2023, 24, 31}, 365},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JULIAN_DAY(c.date.y, c.date.m, c.date.d), c.day) << c.date.y << '-' << c.date.m << '-' << c.date.d;
}

TEST(JulianDay, RefusesMonthsOutsideTheTable) {
  struct Case {
    std::int32_t month, bound;
    std::string text;
  };
  const Case cases[] = {
      {0, 1, "index 0 of JU_MON is below its lower bound 1"},
      {25, 24, "index 25 of JU_MON is above its upper bound 24"},
      {-3, 1, "index -3 of JU_MON is below its lower bound 1"},
  };
  for (const auto& c : cases) {
    try {
      (void)JULIAN_DAY(2024, c.month, 1);
      ADD_FAILURE() << "month " << c.month << " accepted";
    } catch (const MonthOutOfRange& e) {
      EXPECT_EQ(e.month(), c.month);
      EXPECT_EQ(e.bound(), c.bound);
      EXPECT_EQ(std::string(e.what()), c.text);
    }
  }
}

}  // namespace
}  // namespace kestrune

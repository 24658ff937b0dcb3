// SPDX-License-Identifier: Apache-2.0
// The rules every provider record is held to, whichever road reads it: the
// date that starts a record, the dates and hours a clock shows, the place of
// a record, and the values the table file can hold.
#include "Utilities/provider_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Utilities/hourly_table.h"
#include "common/gregorian_calendar.h"
#include "textrecords/edit_output.h"

namespace kestrune {
namespace {

TEST(ProviderRules, ALineThatBeginsWithADateStartsARecord) {
  struct Case {
    const char* line;
    bool date;
  };
  const Case cases[] = {
      {"2024-01-01 02:00 1 2 3", true},
      {"  \t2024-01-01", true},
      {"2024-01-01T02", true},
      {"0000-00-00", true},  // a date in form only: the record's own rules judge it
      {"2024-01-1 02:00", false},
      {"2024/01/01 02:00 1 2 3", false},
      {"20240101 02:00", false},
      {"3.0 4.0", false},
      {"-2024-01-01", false},
      {"2024-01-0", false},
      {"", false},
      {"     ", false},
      {"1.5 2024-01-01 02:00", false},  // values first: a wrapped record goes on here
  };
  for (const Case& c : cases) EXPECT_EQ(begins_with_date(c.line), c.date) << '"' << c.line << '"';
}

TEST(ProviderRules, PossibleDatesAndHours) {
  struct Case {
    int year, month, day, hour;
    bool possible;
  };
  const Case cases[] = {
      {2024, 1, 1, 0, true},    {2024, 1, 1, 24, true},    {2024, 1, 1, 25, false}, {2024, 1, 1, -1, false},
      {2024, 0, 1, 5, false},   {2024, 13, 1, 5, false},   {2024, 1, 0, 5, false},  {2024, 1, 31, 5, true},
      {2024, 1, 32, 5, false},  {2024, 4, 30, 5, true},    {2024, 4, 31, 5, false}, {2024, 2, 29, 5, true},
      {2023, 2, 29, 5, false},  {2024, 2, 30, 5, false},   {2100, 2, 29, 5, false}, {2000, 2, 29, 5, true},
      {2024, 12, 31, 24, true}, {2024, 99, 99, 99, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(possible_date_and_hour(c.year, c.month, c.day, c.hour), c.possible)
        << c.year << '-' << c.month << '-' << c.day << ' ' << c.hour;
  }
  // Against the calendar: a day is possible exactly when the next one is a
  // day later and lies in the same or the next month.
  for (int year : {1900, 2000, 2023, 2024}) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        std::int32_t y = 0, m = 0, d = 0;
        GREGORIAN(JULIAN(year, month, day), y, m, d);
        EXPECT_EQ(possible_date_and_hour(year, month, day, 5), y == year && m == month && d == day)
            << year << '-' << month << '-' << day;
      }
    }
  }
}

TEST(ProviderRules, PlaceOfARecord) {
  const std::int32_t JDAY1 = JULIAN(2024, 1, 1);
  struct Case {
    int year, month, day, hour;
    RecordPlace place;
    std::int32_t row;
  };
  const Case cases[] = {
      {2024, 1, 1, 1, RecordPlace::Row, 1},
      {2024, 1, 1, 0, RecordPlace::OutsideTable, 0},
      {2023, 12, 31, 24, RecordPlace::OutsideTable, 0},
      {2023, 12, 31, 23, RecordPlace::OutsideTable, -1},
      {2024, 12, 31, 24, RecordPlace::Row, 8784},
      {2025, 1, 1, 1, RecordPlace::OutsideTable, 8785},
      {2024, 2, 30, 5, RecordPlace::ImpossibleTime, 0},  // would be 1 March 05:00
      {2024, 1, 7, -1, RecordPlace::ImpossibleTime, 0},
      {2024, 3, 1, 5, RecordPlace::Row, 60 * 24 + 5},
  };
  for (const Case& c : cases) {
    const Placement p = place_record(JDAY1, 8784, c.year, c.month, c.day, c.hour);
    EXPECT_EQ(p.place, c.place) << c.year << '-' << c.month << '-' << c.day << ' ' << c.hour;
    if (c.place != RecordPlace::ImpossibleTime) {
      EXPECT_EQ(p.row, c.row);
    }
  }
  // A table shorter than 8784 rows ends at its last row.
  EXPECT_EQ(place_record(JDAY1, 8760, 2024, 12, 31, 1).place, RecordPlace::OutsideTable);
  EXPECT_EQ(place_record(JDAY1, 8760, 2024, 12, 31, 0).place, RecordPlace::Row);
}

bool written_whole(float v) {
  std::string field;
  write_real_field(field, v, 12, 3);
  return field.find('*') == std::string::npos && std::isfinite(v);
}

// The table holds exactly the values F12.3 writes without asterisks.
TEST(ProviderRules, TableHoldsWhatF123Writes) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  for (const float edge : {table_value_limit, table_value_negative_limit, 0.0F, 1.0F}) {
    float v = edge;
    for (int i = 0; i < 40; ++i) v = std::nextafter(v, -inf);
    for (int i = 0; i < 80; ++i, v = std::nextafter(v, inf)) {
      EXPECT_EQ(table_holds(v), written_whole(v)) << v;
    }
  }
  for (const float v :
       {inf, -inf, std::numeric_limits<float>::quiet_NaN(), 123456789.0F, std::numeric_limits<float>::max(),
        -12345678.0F, 99999992.0F, -9999999.0F, -999.0F, 12.5F, 1e-30F}) {
    EXPECT_EQ(table_holds(v), written_whole(v)) << v;
  }
  EXPECT_TRUE(table_holds(99999992.0F));
  EXPECT_FALSE(table_holds(100000000.0F));
  EXPECT_FALSE(table_holds(std::numeric_limits<float>::quiet_NaN()));
}

// The count over many values is the rule value by value, at every length
// and position (the tail after the last four included).
TEST(ProviderRules, CountUnheldIsTableHoldsValueByValue) {
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(),
                       1e8F,
                       -1e7F,
                       99999992.0F,
                       -9999999.0F,
                       0.0F};
  for (std::size_t n = 0; n < 23; ++n) {
    for (std::size_t at = 0; at <= n; ++at) {
      for (const float bad : odd) {
        std::vector<float> values(n, 12.5F);
        if (at < n) values[at] = bad;
        if (n > 5) values[n - 1] = -1e9F;
        std::int32_t expected = 0;
        for (const float v : values) expected += table_holds(v) ? 0 : 1;
        EXPECT_EQ(count_unheld(values), expected) << n << ' ' << at << ' ' << bad;
      }
    }
  }
}

// The merge rule is "greater than zero and held by the table", in one test.
TEST(ProviderRules, MergeableIsPositiveAndHeld) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  for (const float edge : {table_value_limit, 0.0F, table_value_negative_limit}) {
    float v = edge;
    for (int i = 0; i < 20; ++i) v = std::nextafter(v, -inf);
    for (int i = 0; i < 40; ++i, v = std::nextafter(v, inf)) EXPECT_EQ(mergeable(v), v > 0.0F && table_holds(v)) << v;
  }
  for (const float v : {inf, -inf, std::numeric_limits<float>::quiet_NaN(), -0.0F, 12.5F, -999.0F}) {
    EXPECT_EQ(mergeable(v), v > 0.0F && table_holds(v)) << v;
  }
}

}  // namespace
}  // namespace kestrune

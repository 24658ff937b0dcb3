// SPDX-License-Identifier: Apache-2.0
// The rules every provider data record is held to, whichever road reads it:
// the quick road of plain records (provider_record.h) and the general
// free-format read (provider_file.cpp) both ask these, so that a record
// lands on the same hour, or is passed over for the same reason, either way.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kestrune {

// A line that begins, after blanks and tabs, with a date dddd-dd-dd starts a
// record of its own: a record whose values run short never goes on into it.
bool begins_with_date(std::string_view line) noexcept;

// A date and hour a clock can show: month 1 to 12, a day of that month
// (Gregorian leap years), hour 0 to 24 (24 is 00:00 of the next day).
// Minutes are not part of the rule.
bool possible_date_and_hour(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour) noexcept;

// Where a record's date and hour put it.
enum class RecordPlace : std::uint8_t {
  Row,             // row `row` of the table
  ImpossibleTime,  // a date or hour no clock shows: passed over and reported
  OutsideTable,    // before the table's first hour or after its last: passed over
};

struct Placement {
  RecordPlace place = RecordPlace::OutsideTable;
  std::int32_t row = 0;
};

// The place of a record in a table of `rows` rows whose row 1 is 01:00 of the
// day JDAY1.
Placement place_record(std::int32_t JDAY1, std::int32_t rows, std::int32_t year, std::int32_t month, std::int32_t day,
                       std::int32_t hour) noexcept;

// The values the table file can hold: finite, and written by F12.3 without
// asterisks (below 100000000 and above -10000000, the first floats that
// take 13 characters).  Any other provider value is taken as missing.
inline constexpr float table_value_limit = 1.0e8F;
inline constexpr float table_value_negative_limit = -1.0e7F;
inline bool table_holds(float value) noexcept {
  return value < table_value_limit && value > table_value_negative_limit;  // false for NaN and infinities
}

// How many of `values` the table cannot hold (four at a time where the
// machine allows).
std::int32_t count_unheld(std::span<const float> values) noexcept;

// The merge rule: a provider value replaces a table value when it is greater
// than zero and the table can hold it (table_holds, for a positive value).
inline bool mergeable(float value) noexcept { return value > 0.0F && value < table_value_limit; }

}  // namespace kestrune

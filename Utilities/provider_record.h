// SPDX-License-Identifier: Apache-2.0
// The quick road for provider data records of the plain shape, which nearly
// every record has:
//
//   [blanks] dddd?dd?dd[...] blanks dd[?...] blanks v1 blanks v2 ... vNCOL [separator ...]
//
// on one record, blanks being blanks or tabs, the date and time tokens at
// most 19 characters, each ? any character but a digit, an asterisk or a
// separator, and every value a plain number (short_decimal.h).  For such a
// record the free-format read of the date, time and NCOL values takes only
// that record, succeeds, and gives exactly what is read here; whatever
// follows the NCOL-th value is not read.  Any other record goes the general
// way.  The dates and the time are read here; the values through the text
// layer's run of plain numbers (textrecords/plain_tokens.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "textrecords/fixed_text.h"
#include "textrecords/plain_tokens.h"

namespace kestrune {

// The date and time fields a free-format read of a record fills (STUFF1 and
// STUFF2): 19 characters each, so a longer token is cut to its first 19.
inline constexpr std::size_t provider_field_length = 19;
using ProviderField = FixedText<provider_field_length>;

struct PlainRecordStart {
  std::string_view date;    // the date token
  std::string_view time;    // the time token
  std::int32_t year = 0;    // characters 1-4 of the date
  std::int32_t month = 0;   // characters 6-7
  std::int32_t day = 0;     // characters 9-10
  std::int32_t hour = 0;    // characters 1-2 of the time
  std::string_view values;  // the record from the first value on
};

// Takes the date and time tokens of a plain record; false when the record
// does not begin in the plain shape.
bool scan_plain_start(std::string_view record, PlainRecordStart& start) noexcept;

}  // namespace kestrune

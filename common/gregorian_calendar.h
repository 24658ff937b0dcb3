// SPDX-License-Identifier: Apache-2.0
// Gregorian dates and Julian Day Numbers, in 32-bit integer arithmetic.
#pragma once

#include <cstdint>

namespace kestrune {

// The Julian Day Number of a proleptic Gregorian date.  Day and month numbers
// outside their usual range count on linearly.  Exact from 1 March -4800 to
// 31 December 1465000; outside that the 32-bit products wrap around, as on a
// 32-bit machine, and the number means nothing (but is always defined).
std::int32_t JULIAN(std::int32_t year, std::int32_t month, std::int32_t day) noexcept;

// The date of a Julian Day Number (exact for -32044 ... 536802342; wrapping
// 32-bit arithmetic outside).
void GREGORIAN(std::int32_t julian_day_number, std::int32_t& year, std::int32_t& month, std::int32_t& day) noexcept;

}  // namespace kestrune

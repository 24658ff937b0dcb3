// SPDX-License-Identifier: Apache-2.0
// The one scanner of decimal numbers: free-format number tokens and F fields
// both take a number apart here, each with its own set of rules.
#pragma once

#include <cstddef>
#include <string_view>

#include "textrecords/real_conversion.h"

namespace kestrune {

// The rules that differ between the two kinds of read.
struct DecimalRules {
  // F fields: blanks anywhere in the text are passed over.
  bool blanks_ignored = false;
  // F fields: without a period the last `implied_decimals` digits are the
  // fraction, exponent or not.  Free format: 0.
  int implied_decimals = 0;
  // Free format: a blank, tab, comma or slash ends the number (the text
  // after it is not looked at); otherwise the number must fill the text.
  bool separators_end = false;
  // Free format: NAN(...) with anything between the parentheses, and a
  // NaN that keeps the sign written before it.  F fields take NAN alone and
  // give it no sign.
  bool nan_forms = false;

  static constexpr DecimalRules free_format() noexcept { return {false, 0, true, true}; }
  static constexpr DecimalRules field(int decimals) noexcept { return {true, decimals, false, false}; }
};

// Room for the kept digits and the sticky digit.
using DigitBuffer = char[kept_digits + 1];

struct ScannedDecimal {
  enum class Kind { Number, Infinity, NaN, Invalid };
  Kind kind = Kind::Invalid;
  bool negative = false;   // the sign written (for a NaN, the sign it takes)
  DecimalNumber number;    // for Kind::Number; digits point into the buffer
  std::size_t length = 0;  // characters used, up to the separator that ended the number
};

// Reads [sign] digits [. digits] [exponent] (the exponent an E, D or Q in
// either case with an optional sign, or a sign alone, then digits; at least
// one mantissa digit), or [sign] INF, INFINITY or NAN in any letter case.
// Digits beyond kept_digits are folded into one sticky digit; exponents are
// clamped far outside the range where a float could still change.
ScannedDecimal scan_decimal(std::string_view text, const DecimalRules& rules, DigitBuffer& digits) noexcept;

}  // namespace kestrune

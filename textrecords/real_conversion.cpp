// SPDX-License-Identifier: Apache-2.0
#include "textrecords/real_conversion.h"

#include <charconv>
#include <cstddef>
#include <cstring>
#include <limits>
#include <system_error>

// The conversion itself is std::from_chars for the target type: the standard
// library of GCC 12 rounds the decimal text straight to the nearest float
// (ties to even), never through double, whatever the number of digits.  The
// tests hold it to that with numbers that rounding through double gets wrong.
// This file only normalises the number into a short text for it and decides
// overflow and underflow, which the library reports without a value.

namespace kestrune {
namespace {

// Room for the kept digits, one sticky digit, 'e', a sign and the exponent.
constexpr std::size_t buffer_size = kept_digits + 1 + 1 + 1 + 24;

constexpr std::int64_t exponent_limit = std::int64_t{1} << 60;

std::int64_t saturating_add(std::int64_t a, std::int64_t b) noexcept {
  // Both operands are far inside the int64 range once clamped to +-2^60.
  if (a > exponent_limit) a = exponent_limit;
  if (a < -exponent_limit) a = -exponent_limit;
  if (b > exponent_limit) b = exponent_limit;
  if (b < -exponent_limit) b = -exponent_limit;
  return a + b;
}

// Converts with the library's correctly rounded from_chars for T.
// `max_magnitude` and `min_magnitude` bound the decimal exponent E of the
// number written as 0.d1d2... x 10^E: above the first it certainly overflows,
// below the second it certainly rounds to zero.
template <typename T>
bool convert(const DecimalNumber& number, T& value, std::int64_t max_magnitude, std::int64_t min_magnitude) noexcept {
  const T zero = number.negative ? -T{0} : T{0};
  const T infinity = number.negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();

  std::string_view digits = number.digits;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) {  // no digits, or only zeros
    value = zero;
    return true;
  }
  digits.remove_prefix(first);
  const std::size_t last = digits.find_last_not_of('0');
  const std::size_t trailing_zeros = digits.size() - 1 - last;
  digits = digits.substr(0, last + 1);

  // value = digits x 10^exponent = 0.digits x 10^magnitude
  const std::int64_t exponent = saturating_add(number.exponent, static_cast<std::int64_t>(trailing_zeros));
  const std::int64_t magnitude = saturating_add(exponent, static_cast<std::int64_t>(digits.size()));
  if (magnitude > max_magnitude) {
    value = infinity;
    return false;
  }
  if (magnitude < min_magnitude) {
    value = zero;
    return true;
  }

  char buffer[buffer_size];
  std::size_t length = 0;
  if (number.negative) buffer[length++] = '-';
  std::size_t kept = digits.size();
  bool sticky = false;
  if (kept > kept_digits) {
    kept = kept_digits;
    sticky = true;  // the dropped part ends in a non-zero digit, so it is not zero
  }
  std::memcpy(buffer + length, digits.data(), kept);
  length += kept;
  if (sticky) buffer[length++] = '1';
  buffer[length++] = 'e';
  // The exponent of the last digit written; small, since magnitude is.
  const std::int64_t written_exponent = magnitude - static_cast<std::int64_t>(kept + (sticky ? 1 : 0));
  const auto end = std::to_chars(buffer + length, buffer + buffer_size, written_exponent).ptr;

  T result{};
  const auto [ptr, ec] = std::from_chars(buffer, end, result, std::chars_format::scientific);
  if (ec == std::errc::result_out_of_range) {
    // The library leaves the value alone when the result overflows or
    // underflows to zero; the magnitude says which it was.
    if (magnitude > 0) {
      value = infinity;
      return false;
    }
    value = zero;
    return true;
  }
  (void)ptr;
  value = result;
  return true;
}

}  // namespace

bool to_float(const DecimalNumber& number, float& value) noexcept {
  // FLT_MAX < 10^39; half the smallest subnormal (about 7.0e-46) > 10^-46.
  return convert(number, value, 39, -46);
}

bool to_double(const DecimalNumber& number, double& value) noexcept {
  // DBL_MAX < 10^309; half the smallest subnormal (about 2.47e-324) > 10^-324.
  return convert(number, value, 309, -324);
}

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
#include "Utilities/provider_record.h"

#include "textrecords/characters.h"

namespace kestrune {
namespace {

using charclass::ends_value;
using charclass::is_blank;
using charclass::is_digit;

// The longest token a provider field takes whole.
constexpr std::size_t longest_token = provider_field_length;

const char* skip_blanks(const char* p, const char* end) noexcept {
  while (p != end && is_blank(*p)) ++p;
  return p;
}

// Gives end when no separator follows, so a caller has to compare the result with end before
// reading through it.
const char* token_end(const char* p, const char* end) noexcept {
  while (p != end && !ends_value(*p)) ++p;
  return p;
}

// Checks nothing itself: both characters must already be known to be digits. "07" gives 0 * 10 + 7
// = 7.
std::int32_t two_digits(const char* p) noexcept { return (p[0] - '0') * 10 + (p[1] - '0'); }

// A character that ends a run of digits without opening a repeat count.
bool plain_break(char c) noexcept { return !is_digit(c) && c != '*'; }

}  // namespace

// Fills start step by step, so after a false return some fields may already be set; only a true
// return makes it usable.
bool scan_plain_start(std::string_view record, PlainRecordStart& start) noexcept {
  const char* const end = record.data() + record.size();
  const char* p = skip_blanks(record.data(), end);
  const char* q = token_end(p, end);
  const auto date_length = static_cast<std::size_t>(q - p);
  // Must come before the tests below, which read p[0] to p[9]. It also turns away an empty or
  // blank record, whose token has length 0.
  if (date_length < 10 || date_length > longest_token) return false;
  if (!is_digit(p[0]) || !is_digit(p[1]) || !is_digit(p[2]) || !is_digit(p[3]) || !plain_break(p[4]) ||
      !is_digit(p[5]) || !is_digit(p[6]) || !plain_break(p[7]) || !is_digit(p[8]) || !is_digit(p[9])) {
    return false;
  }
  start.date = std::string_view(p, date_length);
  // "2024" gives 20 * 100 + 24. Ranges are not checked here, so a month of 13 still passes.
  start.year = two_digits(p) * 100 + two_digits(p + 2);
  start.month = two_digits(p + 5);
  start.day = two_digits(p + 8);

  if (q == end || !is_blank(*q)) return false;
  p = skip_blanks(q, end);
  q = token_end(p, end);
  const auto time_length = static_cast<std::size_t>(q - p);
  if (time_length < 2 || time_length > longest_token) return false;
  // A time of two characters is the hour alone; p[2] is then not part of the token and may lie
  // past the record's end, hence the length test before it.
  if (!is_digit(p[0]) || !is_digit(p[1]) || (time_length > 2 && !plain_break(p[2]))) return false;
  start.time = std::string_view(p, time_length);
  start.hour = two_digits(p);

  if (q == end || !is_blank(*q)) {
    start.values = {};
    return q == end;  // no value may follow only when none is asked for
  }
  // When only blanks follow the time, values is empty and the result is still true.
  p = skip_blanks(q, end);
  start.values = std::string_view(p, static_cast<std::size_t>(end - p));
  return true;
}

}  // namespace kestrune

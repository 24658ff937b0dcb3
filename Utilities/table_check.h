// SPDX-License-Identifier: Apache-2.0
// What an existing table file must be before a run may write over it: a
// header that names the configured locations in their order (the
// configuration may add locations after the last column), and rows whose
// labels, where they name a date and hour, name the hours of the run year
// one per row.  Anything else would put values under the wrong location or
// hour, or drop them, so the run stops before it writes anything.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tablefile/table_format.h"  // table_header_start
#include "textrecords/fixed_text.h"

namespace kestrune {

// What names the files in a message: the table file and the configuration.
struct TableNames {
  std::string_view table;
  std::string_view configuration;
  // The location count as the configuration gives it, when that is below 0
  // (the run takes it as 0); 0 otherwise.
  std::int32_t negative_count = 0;
};

// The one-line message for a header row that does not fit the configured
// names GNAME; empty when it fits.
std::string header_mismatch(std::string_view header, std::span<const FixedText<4>> GNAME, const TableNames& names);

// True when the label of row k names row k's hour of the year whose 1
// January has the day number JDAY1, or names no date and hour at all (the
// placeholder, a blank or damaged label).  An hour 24 or a day past the end
// of its month names the hour it rolls over to.
bool label_fits_row(std::string_view label, std::int32_t JDAY1, std::int32_t k) noexcept;

// label_fits_row for the rows of a table in their order.  A label that
// repeats the date of the row before's, which named row k - 1's hour, and
// names the next hour fits without reckoning its date again: what
// label_fits_row answers for it, as the row number grows with the hour.
class RowLabelCheck {
 public:
  explicit RowLabelCheck(std::int32_t JDAY1) noexcept : JDAY1_(JDAY1) {}
  bool fits(std::string_view label, std::int32_t k) noexcept;

 private:
  std::int32_t JDAY1_;
  std::int32_t k_ = -1;    // the row whose label last named its hour, or -1
  std::int32_t hour_ = 0;  // that label's hour
  char date_[11] = {};     // and its first eleven characters: date and blank
};

// The one-line message for the label of row k, on line `line` of the file,
// that does not fit the run year `year`.
std::string label_mismatch(std::string_view label, std::int32_t k, std::int32_t line, std::int32_t year,
                           const TableNames& names);

}  // namespace kestrune

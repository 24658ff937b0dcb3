// SPDX-License-Identifier: Apache-2.0
// A value as the table file writes it, for the texts that show table values
// outside the table: the changes file, a revert's lines, the summary's CSV.
#pragma once

#include <string>

namespace kestrune {

// Appends `value` as the table's F12.3 field writes it, without the leading
// blanks ("12.500", "-999.000", "0.000" for -0.0).  Where the field would
// hold asterisks (a value of 100000000 and more, or -10000000 and less) the
// same number is written as a plain decimal as wide as it needs, with three
// decimals ("100000000.000").  Infinity and not-a-number are written as the
// field writes them: "Infinity", "-Infinity", "NaN".  The usual values take
// the quick road of F12.3 and allocate nothing.
void append_table_value(std::string& text, float value);

}  // namespace kestrune

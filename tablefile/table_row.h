// SPDX-License-Identifier: Apache-2.0
// One data row of the hourly table file read back: the row layout
// (A16,<NL>F12.3), with the missing-value rule for rows it cannot take whole.
// The run's load and the read-only reading of the summary both go through it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "tablefile/row_shape.h"
#include "tablefile/table_format.h"
#include "textrecords/fixed_text.h"

namespace kestrune {

// Reads one data record into its label and one value per location
// (values.size() is NL).  `needed` is what the header's columns ask of a
// row (row_length_needed): a record that is shorter, or holds a control
// character before that, is not read, and its shape is returned.
//
// Otherwise the values are read: a record the plain read takes whole gives
// its fields as the layout reads them.  Any other is read field by field: a
// value that cannot be read, or a field of blanks (a value erased), becomes
// the missing-value marker and its column (0 for the first) goes into
// `unreadable_columns`; a value field that lies wholly beyond the end of the
// record (a column the header does not name yet) is missing without a word.
// A value typed without a decimal point is a whole number.
RowShape read_table_row(std::string_view record, std::size_t needed, TableLabel& label, std::span<float> values,
                        std::vector<std::size_t>& unreadable_columns);

}  // namespace kestrune

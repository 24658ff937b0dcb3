// One data row of the hourly table file read back: the row layout
// (A16,<NL>F12.3), with the missing-value rule for rows it cannot take whole.
// The run's load and the read-only reading of the summary both go through it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "tablefile/table_format.h"
#include "textrecords/fixed_text.h"

namespace kestrune {

// Reads one data record into its label and one value per location
// (values.size() is NL).  A record the plain read takes whole gives its
// fields as the layout reads them.  A shorter record, or one with a value
// that cannot be read, is read field by field: a value that cannot be read
// becomes the missing-value marker, and so does a value field that lies
// wholly beyond the end of the record (an all-blank field that is there
// still reads 0.0).  Returns true when a value could not be read.
bool read_table_row(std::string_view record, FixedText<19>& label, std::span<float> values);

}  // namespace kestrune

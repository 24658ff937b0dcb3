// SPDX-License-Identifier: Apache-2.0
// The label of a table row, written from the date and hour it names:
// YYYY-MM-DD HH:00:00 by the label layout (layouts::table_label(),
// table_format.h), of which the file keeps the first 16 characters.  Reading
// the date and hour back from a label is label_hour (table_hours.h).
#pragma once

#include <cstdint>

#include "tablefile/table_format.h"

namespace kestrune {

// The label of the row of a date and hour: YYYY-MM-DD HH:00:00, each number
// zero-padded to its width, asterisks for one that does not fit.
// The usual labels are put together directly; timestamp_label_by_layout is
// the general rule, the layout walk, which they must equal.
TableLabel timestamp_label(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour);
TableLabel timestamp_label_by_layout(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour);

}  // namespace kestrune

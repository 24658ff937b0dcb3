// SPDX-License-Identifier: Apache-2.0
// Free-format (token-separated) input.
#pragma once

#include <span>

#include "textrecords/io_status.h"
#include "textrecords/items.h"
#include "textrecords/record_io.h"

namespace kestrune {

// One free-format read: fills the items in order from the next record of the
// source on.  Returns Ok, EndOfFile, SyntaxError or ConversionError, leaving
// each item as the rules of free-format input say.  A read with no items
// consumes exactly one record.
IoStatus list_read(RecordSource& source, std::span<const InItem> items);

}  // namespace kestrune

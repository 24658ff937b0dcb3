// Reading and writing records through a field layout.
#pragma once

#include <span>

#include "textrecords/io_status.h"
#include "textrecords/items.h"
#include "textrecords/layout.h"
#include "textrecords/record_io.h"

namespace kestrune {

// Fills the items from records of the source, walking the layout and starting
// it again on a new record while items remain.  Returns Ok, EndOfFile (items
// not reached keep their values), ConversionError (the failing item is 0 and
// later items keep their values) or RepeatCountError.
IoStatus formatted_read(RecordSource& source, const Layout& layout, std::span<const InItem> items,
                        std::span<const RepeatCount> counts = {});

// Writes the items as one or more records.  A run-time repeat count below 1
// gives no copies of its element and the result RepeatCountError; the rest of
// the record is written as usual.  Write failures of the sink are returned.
IoStatus formatted_write(RecordSink& sink, const Layout& layout, std::span<const OutItem> items,
                         std::span<const RepeatCount> counts = {});

}  // namespace kestrune

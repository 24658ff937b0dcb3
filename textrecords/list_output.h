// SPDX-License-Identifier: Apache-2.0
// Free-format output: text and integer items laid out in 80-character records.
#pragma once

#include <span>

#include "textrecords/io_status.h"
#include "textrecords/items.h"
#include "textrecords/record_io.h"

namespace kestrune {

inline constexpr std::size_t list_record_width = 80;

// One free-format write: one or more whole records.  Real items are not
// written in free format.  Returns the first failure of the sink.
IoStatus list_write(RecordSink& sink, std::span<const OutItem> items);

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// Reading and writing records through a field layout.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "textrecords/io_status.h"
#include "textrecords/items.h"
#include "textrecords/layout.h"
#include "textrecords/record_io.h"

namespace kestrune {

// The lenient mode of a read, for records that may be damaged: a real item
// whose F field cannot be read, or lies wholly beyond the end of the record,
// takes `substitute` and the read goes on.
struct LenientReals {
  float substitute;
  // With this set, a field of blanks that lies in the record (a value
  // erased) is taken as one that cannot be read.
  bool blank_is_unreadable = false;
  // When given, gains the place among the real items read leniently (0 for
  // the first) of each field that could not be read.
  std::vector<std::size_t>* unreadable_items = nullptr;
  std::size_t unreadable = 0;  // fields that could not be read (those beyond the record not counted)
  std::size_t reals = 0;       // real items read leniently so far
};

// Fills the items from records of the source, walking the layout and starting
// it again on a new record while items remain.  Returns Ok, EndOfFile (items
// not reached keep their values), ConversionError (the failing item is 0 and
// later items keep their values) or RepeatCountError.  With `lenient`, real
// items are read as LenientReals says.
IoStatus formatted_read(RecordSource& source, const Layout& layout, std::span<const InItem> items,
                        std::span<const RepeatCount> counts = {}, LenientReals* lenient = nullptr);

// The quick road for the commonest record of all, one Aw field and then
// F fields of `field_width` characters with `decimals` decimals, one per
// value: when the record is exactly as long as the fields and every F field
// is a plain number (blanks, an optional minus sign, digits, a period and
// `decimals` digits, no blank after the first non-blank), fills the text
// item and the values in one pass and returns true.  Otherwise returns
// false, having written some items; the caller then reads the record through
// the layout, which writes them all again.
bool read_plain_row(std::string_view record, std::size_t label_width, char* label, std::size_t label_length,
                    std::size_t field_width, int decimals, std::span<float> values) noexcept;

// Writes the items as one or more records.  A run-time repeat count below 1
// gives no copies of its element and the result RepeatCountError; the rest of
// the record is written as usual.  Write failures of the sink are returned.
IoStatus formatted_write(RecordSink& sink, const Layout& layout, std::span<const OutItem> items,
                         std::span<const RepeatCount> counts = {});

}  // namespace kestrune

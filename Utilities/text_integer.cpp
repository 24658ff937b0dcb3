// SPDX-License-Identifier: Apache-2.0
#include "Utilities/text_integer.h"

#include "textrecords/items.h"
#include "textrecords/list_input.h"
#include "textrecords/record_io.h"

namespace kestrune {

// Hands the list reader a one-item list bound to the caller's variable and passes its status back
// unchanged.
IoStatus read_integer(std::string_view text, std::int32_t& value) {
  TextValueSource source(text);
  const InItem item[] = {in(value)};
  return list_read(source, item);
}

}  // namespace kestrune

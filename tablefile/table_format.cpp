// SPDX-License-Identifier: Apache-2.0
#include "tablefile/table_format.h"

#include "textrecords/layout.h"

namespace kestrune::layouts {

// Parses each of the table's three notations once, on the first call that asks for it, and returns
// a reference to that same Layout afterwards.
const Layout& table_header() {
  static const Layout parsed = Layout::parse(table_header_notation);
  return parsed;
}

const Layout& table_row() {
  static const Layout parsed = Layout::parse(table_row_notation);
  return parsed;
}

const Layout& table_label() {
  static const Layout parsed = Layout::parse(table_label_notation);
  return parsed;
}

}  // namespace kestrune::layouts

// SPDX-License-Identifier: Apache-2.0
// The field layouts of the run's own fixed-column records, parsed once.
// The table file's three, table_header(), table_row() and table_label(),
// come with its format (tablefile/table_format.h).
#pragma once

#include "textrecords/layout.h"

namespace kestrune::layouts {

const Layout& file_name_line();      // (A12,A60): configuration lines 2 and 3 and their echo
const Layout& key();                 // (I4): the key from the command-line argument
const Layout& configuration_name();  // (I4,A13): the configuration file name
const Layout& names_echo();          // (<NL+1>A10): the configured names on the console
const Layout& provider_header();     // (A2048)
const Layout& entries_echo();        // (9A12)

}  // namespace kestrune::layouts

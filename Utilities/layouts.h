// SPDX-License-Identifier: Apache-2.0
// The field layouts of the system's fixed-column records, parsed once.
// The table file's two, table_header() and table_row(), come with its
// format (tablefile/table_format.h).
#pragma once

#include "tablefile/table_format.h"
#include "textrecords/layout.h"

namespace kestrune::layouts {

const Layout& file_name_line();      // (A12,A60): configuration lines 2 and 3 and their echo
const Layout& key();                 // (I4): the key from the command-line argument
const Layout& configuration_name();  // (I4,A13): the configuration file name
const Layout& names_echo();          // (<NL+1>A10): the configured names on the console
const Layout& provider_header();     // (A2048)
const Layout& entries_echo();        // (9A12)
const Layout& timestamp();           // (I4.4,"-",I2.2,"-",I2.2," ",I2.2,":00:00")

}  // namespace kestrune::layouts

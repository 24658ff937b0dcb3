// SPDX-License-Identifier: Apache-2.0
#include "Utilities/layouts.h"

namespace kestrune::layouts {

// Each use defines an accessor that parses its notation on the first call and keeps the result in
// a function-local static, so later calls return a reference to that same object.
#define KESTRUNE_LAYOUT(function, notation)               \
  const Layout& function() {                              \
    static const Layout parsed = Layout::parse(notation); \
    return parsed;                                        \
  }

KESTRUNE_LAYOUT(file_name_line, "(A12,A60)")
KESTRUNE_LAYOUT(key, "(I4)")
KESTRUNE_LAYOUT(configuration_name, "(I4,A13)")
KESTRUNE_LAYOUT(names_echo, "(<NL+1>A10)")
KESTRUNE_LAYOUT(provider_header, "(A2048)")
KESTRUNE_LAYOUT(entries_echo, "(9A12)")

#undef KESTRUNE_LAYOUT

}  // namespace kestrune::layouts

# SPDX-License-Identifier: Apache-2.0
# kestrune_warnings: the warnings every target of the project is built with,
# as errors unless KESTRUNE_WERROR is off.  Targets link it privately, so
# nothing outside the project (GoogleTest, Google Benchmark) inherits them.
add_library(kestrune_warnings INTERFACE)
target_compile_options(kestrune_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
# GCC 12 reports false -Wrestrict overlaps inside std::string at -O3.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kestrune_warnings INTERFACE -Wno-restrict)
endif()
if(KESTRUNE_WERROR)
  target_compile_options(kestrune_warnings INTERFACE -Werror)
endif()

# Gives a target of the project its warnings.
function(kestrune_target_defaults target)
  target_link_libraries(${target} PRIVATE kestrune_warnings)
endfunction()

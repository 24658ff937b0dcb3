// SPDX-License-Identifier: Apache-2.0
// The number tokens of free-format records: the character rules that decide
// whether a token is a number at all, and its conversion to an integer or a
// real item.
#pragma once

#include <cstdint>
#include <string_view>

#include "textrecords/io_status.h"

namespace kestrune {

// Converts a token (no blanks, tabs, commas or slashes in it) into an integer
// item.  Returns Ok, SyntaxError (item unchanged) or ConversionError (item as
// the rules of free-format input say).
IoStatus token_to_integer(std::string_view token, std::int32_t& item) noexcept;

// The same for a real item.
IoStatus token_to_real(std::string_view token, float& item) noexcept;

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// Input conversion of one fixed-width field (A, I and F fields).
//
// Each function receives the rest of the record from the field's first
// character on.  When the record is shorter than the field, the missing
// characters count as blanks.  `consumed` tells how many characters the field
// used: its width, or for I and F fields, up to and including a comma that
// ends the field early.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textrecords/io_status.h"

namespace kestrune {

// Aw into a text item of `item_length` characters.
void read_text_field(std::string_view rest, std::size_t width, char* item, std::size_t item_length,
                     std::size_t& consumed) noexcept;

// Iw: blanks ignored, optional sign and digits, blank field reads 0.
// Anything else, or a value outside 32 bits: value 0 and ConversionError.
IoStatus read_integer_field(std::string_view rest, std::size_t width, std::int32_t& value,
                            std::size_t& consumed) noexcept;

// Fw.d: blanks ignored; digits with an optional period (without one, the last
// d digits are decimals); optional exponent (E, D, Q or a sign after the
// digits); INF, INFINITY, NAN in any case.  Blank field reads 0.0.
// Anything else: value 0.0 and ConversionError.
IoStatus read_real_field(std::string_view rest, std::size_t width, int decimals, float& value,
                         std::size_t& consumed) noexcept;

// The general rule of Fw.d on the characters of a field (cut at its comma),
// which read_real_field shortcuts for plain numbers; for tests.
IoStatus read_real_field_general(std::string_view field, int decimals, float& value) noexcept;

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// Output of one fixed-width field (A, I and F fields), appended to a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune {

// Aw: right-justified when the field is wider than the text, else the text's
// first w characters.
void write_text_field(std::string& record, std::string_view text, std::size_t width);

// Iw (min_digits < 0) and Iw.m: right-justified, leading zeros up to m digits;
// w asterisks when it does not fit.
void write_integer_field(std::string& record, std::int32_t value, std::size_t width, int min_digits);

// Fw.d: the exact single-precision value rounded to d decimals, ties to even;
// w asterisks when it does not fit.  Infinity and not-a-number are written
// Infinity, -Infinity and NaN, right-justified; a negative value that rounds
// to zero is written without its minus sign.
void write_real_field(std::string& record, float value, std::size_t width, int decimals);

// The general rule of Fw.d, which write_real_field shortcuts; for tests.
void write_real_field_general(std::string& record, float value, std::size_t width, int decimals);

// The quick road of Fw.d for the values that fill the system's files: writes
// exactly `width` characters at `field` and returns true, or returns false
// (nothing written that counts) when the value is not finite, has more than
// 8 decimals asked of it, is too large for it, or does not fit the field.
// Every character is the one write_real_field writes.
bool write_real_field_quick(char* field, float value, std::size_t width, int decimals) noexcept;

// Which ways write_real_fields_quick may take for F12.3: the quickest the
// machine has (eight fields at once on AVX2), or one field at a time, so
// that tests on a machine with AVX2 check both.
enum class FieldRoads { Quickest, OneAtATime };

// The quick road for k fields of Fw.d side by side from `fields` on: writes
// them up to the first value it does not take and returns how many it wrote.
std::size_t write_real_fields_quick(char* fields, const float* values, std::size_t k, std::size_t width, int decimals,
                                    FieldRoads roads = FieldRoads::Quickest) noexcept;

// k fields of Fw.d side by side over the k x width characters at `fields`:
// the quick road while it takes the values, the general rule for one it
// does not.  Every character is the one write_real_field writes.
void write_real_fields_over(char* fields, const float* values, std::size_t k, std::size_t width, int decimals);

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// Cells of the table file that read back to their own text: the F12.3 text
// this program writes of a value, up to five digits before the point.  A
// row made only of such cells is what writing the values read from it gives,
// character for character, so a rewrite that leaves the row alone may copy
// it as it stands instead of reading and writing its values.
//
// A canonical cell is twelve characters: blanks, then an optional minus
// sign, the whole part without leading zeros (a lone 0 when it is zero), the
// period in the ninth character and three decimals; a zero is never signed
// (-0.000 is written back 0.000).  Its whole part is at most 16383, or has
// five digits and the value is checked to come back (below).
//
// Why such a text reads back to itself: let d be its value, a multiple of
// 0.001 with |d| < 16384 = 2^14.  The read gives the float f nearest d.  Near
// d the floats lie at most 2^-10 apart (that is their spacing between 2^13
// and 2^14, and it only shrinks below), so |f - d| <= 2^-11 < 0.0005; f
// cannot reach 2^14 either, as the largest d, 16383.999, lies 0.001 below
// it.  The write gives the multiple of 0.001 nearest the exact value of f,
// and d is the only multiple of 0.001 within 0.0005 of f: the digits come
// back as they were.  The sign comes back too, as a nonzero d <= -0.001 gives
// f <= -0.0005.  The text takes at most ten characters (-16383.999), so the
// field never fills with asterisks, and the write places it as the canonical
// form does: right-justified, a 0 before a bare fraction.  The bound is
// tight: from 2^14 on the floats lie 2^-9 apart, and 16384.001 reads as
// 16384.001953125 and is written back 16384.002.  A text of a five-digit whole part
// from 16384 on is taken when its float, multiplied by 1000 (exactly, in a
// double) and rounded as the write rounds, gives its thousandths again: so
// is every such text this program writes, as the write of a float f there
// lies within 0.0005 of f and the floats there lie more than 0.001 apart.
//
// canonical_cells_test holds this against the reading and writing rules:
// for every one of the 32,767,999 texts below the bound, for texts from the
// bound to 99999.999 (every one of them with KESTRUNE_EXHAUSTIVE) and for the
// texts just outside the shape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kestrune {

// The bound of the proof: a whole part below it needs no check.
inline constexpr std::int32_t canonical_bound = 16384;

// Whether the twelve characters at `field` are a canonical cell.
bool canonical_cell(const char* field) noexcept;

// Which ways canonical_row may take: the quickest the machine has (eight
// cells at once on AVX2, four on SSE2, then one at a time), or all but
// AVX2, so that tests on a machine with it check the other ways too.
enum class CellRoads { Quickest, WithoutAvx2 };

// Whether `record` is a data row of a table of `locations` columns that reads
// back to its own text: exactly as long as its label and columns, every
// value a canonical cell.  The label is the caller's to check.
bool canonical_row(std::string_view record, std::size_t locations, CellRoads roads = CellRoads::Quickest) noexcept;

// The values of a row canonical_row takes (values.size() is its number of
// cells), as reading the row gives them: each the float nearest its text.
void read_canonical_row(std::string_view record, std::span<float> values) noexcept;

}  // namespace kestrune

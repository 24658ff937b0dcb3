// SPDX-License-Identifier: Apache-2.0
// Matching configured locations to provider columns, and the merge rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Utilities/provider_rules.h"
#include "Utilities/run_io.h"
#include "Utilities/run_state.h"
#include "textrecords/fixed_text.h"

namespace kestrune {

// Fills JENTRY (one element per name of GNAME): for each location, the last
// provider column of the same name, 0 when none has it.  Each match is a
// console line; so is, once, the list of locations that no column matches.
void match_locations(RunIo& io, std::span<const FixedText<4>> GNAME, const ProviderData& p,
                     std::vector<std::int32_t>& JENTRY);

// The merge of one row: each location with a provider column (JENTRY(i) > 0,
// a column of `provider`) takes that column's value when it is greater than
// zero and the table file can hold it (provider_rules.h); every other flow
// stays as it is.  `flows` and JENTRY have one
// element per location.
void merge_row(std::span<float> flows, std::span<const float> provider, std::span<const std::int32_t> JENTRY) noexcept;

// The value the merge gives location i, as merge_row takes it: true with
// `value` set when the location has a provider column whose value the
// merge takes, false when its flow stays as it is.
inline bool merged_value(std::span<const float> provider, std::span<const std::int32_t> JENTRY, std::size_t i,
                         float& value) noexcept {
  const std::int32_t column = JENTRY[i];
  if (column <= 0) return false;
  value = provider[static_cast<std::size_t>(column - 1)];
  // Not a number is not greater than zero; infinity and values too large
  // for the table file are not taken either.
  return mergeable(value);
}

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
#include "Utilities/location_matching.h"

#include <algorithm>
#include <string>

#include "Utilities/provider_rules.h"

namespace kestrune {

// Pairs configured locations with provider columns by name, leaving 1-based column numbers in
// JENTRY that merge_row later follows to update a table row, so matching has to run before
// merging.
void match_locations(RunIo& io, std::span<const FixedText<4>> GNAME, const ProviderData& p,
                     std::vector<std::int32_t>& JENTRY) {
  say(io, {out("Looking for matching locations")});
  // This header is kept exactly as it stands on purpose: logs of years depend on it.
  say(io, {out("    QVlocation   entry# gname entry")});
  // Clears old matches but does not resize: JENTRY must already hold an element per name.
  std::fill(JENTRY.begin(), JENTRY.end(), 0);
  const auto nl = static_cast<std::int32_t>(GNAME.size());
  for (std::int32_t i = 1; i <= nl; ++i) {
    const auto& name = GNAME[static_cast<std::size_t>(i - 1)];
    for (std::int32_t j = 1; j <= p.NCOL; ++j) {
      const auto& entry = p.ENTRY[static_cast<std::size_t>(j - 1)];
      // No break here: a name found in columns 2 and 5 prints two lines and ends with JENTRY at 5.
      if (name == entry) {
        JENTRY[static_cast<std::size_t>(i - 1)] = j;
        say(io, {out(i), out(j), out(name), out("  "), out(entry)});
      }
    }
  }
  // Locations no column feeds keep their values: said once, by name.
  std::string unmatched;
  for (std::size_t i = 0; i < GNAME.size(); ++i) {
    if (JENTRY[i] != 0) continue;
    const std::string_view name = trim_trailing(GNAME[i].view());
    unmatched += ' ';
    unmatched += name.empty() ? std::string_view("(blank)") : name;
  }
  if (!unmatched.empty()) (void)io.console.write_record(" Configured locations without a provider column:" + unmatched);
}

void merge_row(std::span<float> flows, std::span<const float> provider, std::span<const std::int32_t> JENTRY) noexcept {
  for (std::size_t i = 0; i < flows.size(); ++i) {
    float value = 0.0F;
    // merged_value may set `value` even when it returns false, so it gets a local and the flow
    // changes only on true.
    if (merged_value(provider, JENTRY, i, value)) flows[i] = value;
  }
}

}  // namespace kestrune

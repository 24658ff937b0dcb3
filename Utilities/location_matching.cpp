#include "Utilities/location_matching.h"

#include <algorithm>

#include "Utilities/run_io.h"

namespace kestrune {

void match_locations(RunState& run) {
  Configuration& c = run.config;
  ProviderData& p = run.provider;
  say(run, {out(std::string_view("Looking for matching locations"))});
  say(run, {out(std::string_view("    QVlocation   entry# gname entry"))});
  std::fill(run.table.JENTRY.begin(), run.table.JENTRY.end(), 0.0F);
  for (std::int32_t i = 1; i <= c.NL; ++i) {
    const auto& name = c.GNAME[static_cast<std::size_t>(i - 1)];
    for (std::int32_t j = 1; j <= p.NCOL; ++j) {
      const auto& entry = p.ENTRY[static_cast<std::size_t>(j - 1)];
      if (name == entry) {
        run.table.JENTRY[static_cast<std::size_t>(i - 1)] = static_cast<float>(j);
        say(run, {out(i), out(j), out(name), out(std::string_view("  ")), out(entry)});
      }
    }
  }
}

void merge_row(RunState& run, std::int32_t k) noexcept {
  const std::int32_t nl = run.config.NL;
  if (nl == 0 || run.provider.NCOL == 0) return;
  auto flows = run.table.row(k, nl);
  const auto provider = run.provider.row(k);
  for (std::size_t i = 0; i < flows.size(); ++i) {
    const auto column = static_cast<std::int32_t>(run.table.JENTRY[i]);
    if (column > 0) {
      const float value = provider[static_cast<std::size_t>(column - 1)];
      if (value > 0.0F) flows[i] = value;  // not-a-number is not greater than zero
    }
  }
}

}  // namespace kestrune

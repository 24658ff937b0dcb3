// SPDX-License-Identifier: Apache-2.0
// Feeds arbitrary bytes to the changes file reader of a revert, as a file
// for a table of 2024 with four locations (one name given twice).  Nothing
// may crash, hang or read out of bounds; a file the reader takes must hold
// only what a revert may put into the table.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Utilities/changes_file.h"
#include "Utilities/provider_rules.h"
#include "fuzz/byte_records.h"
#include "tablefile/table_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestrune;
  static const std::array<FixedText<4>, 4> GNAME = [] {
    std::array<FixedText<4>, 4> names;
    names[0].assign("RIV1");
    names[1].assign("A,B");
    names[2].assign("LAK2");
    names[3].assign("LAK2");
    return names;
  }();
  constexpr std::int32_t rows = 8784;
  fuzz::ByteRecords source(fuzz::as_text(data, size));
  const ChangesFileTarget target{2024, rows, GNAME, "fuzz.csv", "table.txt", "2024_Kestrune.cfg"};
  std::vector<RecordedChange> cells;
  const ChangesFileRead read = read_changes_records(source, target, cells);
  if (!read.problem.empty() || read.status != IoStatus::Ok) return 0;
  const auto holds = [](float v) { return v == missing_value || table_holds(v); };
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const RecordedChange& c = cells[i];
    // Only the first location and A,B can be named: LAK2 is given twice.
    if (c.row < 1 || c.row > rows || (c.location != 0 && c.location != 1)) std::abort();
    if (!holds(c.old_value) || !holds(c.new_value)) std::abort();
    if (i > 0 && (cells[i - 1].row > c.row || (cells[i - 1].row == c.row && cells[i - 1].location >= c.location))) {
      std::abort();
    }
  }
  return 0;
}

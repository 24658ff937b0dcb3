// SPDX-License-Identifier: Apache-2.0
// Field layouts from fuzzed notation.  The first line of the input is the
// notation; the first character of the second line gives the run-time count
// <NL> (its code modulo 16, less 2: "5" is 3, "0" is -2); the rest are the
// records.  A layout the parser refuses
// (std::invalid_argument) ends the input.  Otherwise one item is made for
// each data element, of the element's kind (a run for a repeated element),
// the records are read through the layout until they are used up, and the
// items last read are written back through it.
//
// The system's layouts are constants with small fields, so notation with a
// field wider than 4096 characters, a larger repeat count or a run-time
// count other than <NL> is passed over: writing such a layout would need a
// record of gigabytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "fuzz/byte_records.h"
#include "textrecords/formatted_io.h"
#include "textrecords/layout.h"

namespace {

constexpr std::size_t max_items = 64;
constexpr std::size_t max_text = 24;
constexpr std::int32_t max_repeat = 4096;
constexpr std::uint32_t max_width = 4096;

struct Storage {
  std::array<char, max_items * max_text> texts{};
  std::array<std::int32_t, max_items> integers{};
  std::array<float, max_items> reals{};
};

bool small_enough(const kestrune::Layout& layout) {
  for (const auto& e : layout.elements()) {
    if (e.width > max_width || e.repeat > max_repeat || e.count_offset > max_repeat) return false;
    if (!e.count_name.empty() && e.count_name != "NL") return false;
    if (e.literal.size() > max_width) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestrune;
  std::string_view after_notation;
  const std::string_view notation = fuzz::first_line(fuzz::as_text(data, size), after_notation);
  std::string_view records;
  const std::string_view count_line = fuzz::first_line(after_notation, records);
  Layout layout;
  try {
    layout = Layout::parse(notation);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  if (!small_enough(layout)) return -1;

  const std::int32_t nl = count_line.empty() ? 3 : static_cast<unsigned char>(count_line.front()) % 16 - 2;
  const RepeatCount counts[] = {{"NL", nl}};

  Storage s;
  std::vector<InItem> in_items;
  std::vector<OutItem> out_items;
  std::size_t used = 0;
  for (const auto& e : layout.elements()) {
    if (!e.is_data() || used == max_items) continue;
    const std::int64_t wanted = e.count_name.empty() ? e.repeat : std::int64_t{nl} + e.count_offset;
    if (wanted < 1) continue;
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(wanted, std::int64_t{max_items} - std::int64_t(used)));
    switch (row_of(e.kind).item) {  // items of the kind the field takes
      case ItemKind::Text: {
        const std::size_t length = e.width == 0 ? 8 : std::min<std::size_t>(e.width, max_text);
        char* at = s.texts.data() + used * max_text;
        // A run of texts lies end to end, `length` characters apart.
        in_items.push_back({ItemKind::Text, count, length, at});
        out_items.push_back({ItemKind::Text, count, length, at});
        break;
      }
      case ItemKind::Integer:
        in_items.push_back({ItemKind::Integer, count, 0, s.integers.data() + used});
        out_items.push_back({ItemKind::Integer, count, 0, s.integers.data() + used});
        break;
      case ItemKind::Real:
        in_items.push_back({ItemKind::Real, count, 0, s.reals.data() + used});
        out_items.push_back({ItemKind::Real, count, 0, s.reals.data() + used});
        break;
    }
    used += count;
  }

  fuzz::ByteRecords source(records);
  while (formatted_read(source, layout, in_items, counts) != IoStatus::EndOfFile) {
  }
  fuzz::MemorySink sink;
  (void)formatted_write(sink, layout, out_items, counts);
  return 0;
}

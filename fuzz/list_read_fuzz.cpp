// SPDX-License-Identifier: Apache-2.0
// The free-format reader on fuzzed records.  The first line of the input
// chooses the item list: each of its first eight characters is one entry of
// the list, a text, integer or real item or a run of up to four of them, of a
// text length of 1 to 16; an empty first line gives the provider data record
// (two texts of 19 and seven reals).  A first line starting with "=" reads
// the records as a text value would (no truth-value rule for numbers).
// Reads are repeated until the records are used up; nothing may crash, hang
// or touch memory outside the items.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/byte_records.h"
#include "textrecords/list_input.h"

namespace {

constexpr std::size_t max_entries = 8;
constexpr std::size_t max_run = 4;
constexpr std::size_t max_text = 16;

// Storage for the items: every entry has room for a run of the longest texts.
struct Storage {
  std::array<char, max_entries * max_run * max_text> texts{};
  std::array<std::int32_t, max_entries * max_run> integers{};
  std::array<float, max_entries * max_run> reals{};
};

std::vector<kestrune::InItem> item_list(std::string_view shape, Storage& s) {
  using kestrune::ItemKind;
  std::vector<kestrune::InItem> items;
  if (shape.empty()) {
    items.push_back({ItemKind::Text, 1, 19, s.texts.data()});
    items.push_back({ItemKind::Text, 1, 19, s.texts.data() + 19});
    items.push_back({ItemKind::Real, 7, 0, s.reals.data()});
    return items;
  }
  for (std::size_t i = 0; i < shape.size() && i < max_entries; ++i) {
    const auto c = static_cast<unsigned char>(shape[i]);
    const std::size_t count = c / 3 % max_run + 1;
    switch (c % 3) {
      case 0: {
        const std::size_t length = c / 12 % max_text + 1;
        items.push_back({ItemKind::Text, count, length, s.texts.data() + i * max_run * max_text});
        break;
      }
      case 1:
        items.push_back({ItemKind::Integer, count, 0, s.integers.data() + i * max_run});
        break;
      default:
        items.push_back({ItemKind::Real, count, 0, s.reals.data() + i * max_run});
        break;
    }
  }
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestrune;
  std::string_view records;
  std::string_view shape = fuzz::first_line(fuzz::as_text(data, size), records);
  const bool as_text_value = !shape.empty() && shape.front() == '=';
  if (as_text_value) shape.remove_prefix(1);

  Storage storage;
  const std::vector<InItem> items = item_list(shape, storage);
  fuzz::ByteRecords source(records, !as_text_value);
  while (list_read(source, items) != IoStatus::EndOfFile) {
  }
  // A read without items passes over exactly one record.
  fuzz::ByteRecords again(records, !as_text_value);
  while (list_read(again, {}) != IoStatus::EndOfFile) {
  }
  return 0;
}

// SPDX-License-Identifier: Apache-2.0
// Feeds arbitrary bytes to the readers: a free-format read of the provider
// data record items, the table row layout, and the single number fields.
// Nothing may crash, hang or read out of bounds, whatever the input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "Utilities/provider_record.h"
#include "fuzz/byte_records.h"
#include "tablefile/table_format.h"
#include "textrecords/edit_input.h"
#include "textrecords/fixed_text.h"
#include "textrecords/formatted_io.h"
#include "textrecords/layout.h"
#include "textrecords/list_input.h"
#include "textrecords/record_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestrune;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    fuzz::ByteRecords source(bytes);
    ProviderField stuff1, stuff2;
    std::array<float, 7> values{};
    const InItem items[] = {in(stuff1), in(stuff2), in(std::span<float>(values))};
    while (list_read(source, items) != IoStatus::EndOfFile) {
    }
  }
  {
    fuzz::ByteRecords source(bytes);
    std::array<FixedText<12>, 99> entries;
    std::int32_t count = 0;
    const InItem items[] = {in(std::span<FixedText<12>>(entries)), in(count)};
    (void)list_read(source, items);
  }
  {
    static const Layout row = Layout::parse("(A16,<NL>F12.3)");
    fuzz::ByteRecords source(bytes);
    TableLabel label;
    std::array<float, 3> values{};
    const InItem items[] = {in(label), in(std::span<float>(values))};
    const RepeatCount nl[] = {{"NL", 3}};
    while (formatted_read(source, row, items, nl) != IoStatus::EndOfFile) {
    }
  }
  {
    float real = 0;
    std::int32_t integer = 0;
    std::size_t used = 0;
    (void)read_real_field(bytes, 12, 3, real, used);
    (void)read_integer_field(bytes, 4, integer, used);
  }
  return 0;
}

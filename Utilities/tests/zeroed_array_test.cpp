// SPDX-License-Identifier: Apache-2.0
#include "Utilities/zeroed_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <new>

#include "tablefile/table_format.h"

namespace kestrune {
namespace {

// A year's labels start as character code 0 in every byte, and each holds
// what is written to it without touching its neighbours.
TEST(ZeroedArray, StartsAsZerosAndHoldsWhatIsWritten) {
  ZeroedArray<TableLabel> labels(8786);
  ASSERT_EQ(labels.size(), 8786U);
  EXPECT_TRUE(std::all_of(labels.begin(), labels.end(), [](const TableLabel& label) {
    return std::all_of(label.data(), label.data() + label.size(), [](char c) { return c == '\0'; });
  }));
  labels[1].assign("2026-01-01 01:00:00");
  labels[8785].assign(placeholder_label);
  EXPECT_EQ(labels[1].view(), "2026-01-01 01:00:00");
  EXPECT_EQ(labels[8785].view(), TableLabel(placeholder_label).view());
  EXPECT_EQ(labels[2].data()[0], '\0');
  EXPECT_EQ(labels[8784].data()[0], '\0');
}

TEST(ZeroedArray, AnArrayNoAddressCanHoldIsRefused) {
  EXPECT_THROW(ZeroedArray<TableLabel>(static_cast<std::size_t>(-1) / sizeof(TableLabel)), std::bad_alloc);
  const ZeroedArray<TableLabel> none(0);
  EXPECT_EQ(none.size(), 0U);
  EXPECT_EQ(none.begin(), none.end());
}

}  // namespace
}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
#include "Utilities/unset_floats.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#include "common/tests/test_names.h"
#include "textrecords/os_file.h"

namespace kestrune {
namespace {

constexpr std::size_t floats_in_large_page = os::large_page_size / sizeof(float);

struct BlockCase {
  std::size_t count;
  Filling filling;
  bool from_system;  // outside AddressSanitizer builds
};

class UnsetFloatsBlocks : public testing::TestWithParam<BlockCase> {};

// Only a block written through and of at least one large page is taken from
// the system's pages; whichever the source, every value holds what is set.
TEST_P(UnsetFloatsBlocks, HoldWhatIsSetWhereverTheyComeFrom) {
  const BlockCase c = GetParam();
  UnsetFloats block;
  block.allocate(c.count, c.filling);
  ASSERT_EQ(block.size(), c.count);
  EXPECT_EQ(block.from_system_pages(), c.from_system && !unset_floats_on_heap_only);
  for (std::size_t i = 0; i < c.count; ++i) block.data()[i] = static_cast<float>(i % 1000) - 999.0F;
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < c.count; ++i) wrong += block.data()[i] != static_cast<float>(i % 1000) - 999.0F;
  EXPECT_EQ(wrong, 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, UnsetFloatsBlocks,
    testing::Values(BlockCase{1, Filling::Through, false}, BlockCase{floats_in_large_page - 1, Filling::Through, false},
                    BlockCase{floats_in_large_page, Filling::Through, true},
                    BlockCase{8784 * 99, Filling::Through, true}, BlockCase{8784 * 99, Filling::Rows, false}),
    [](const auto& p) {
      return std::to_string(p.param.count) + (p.param.filling == Filling::Through ? "_through" : "_by_rows");
    });

// A block allocated again gives back the one it held, from either source.
TEST(UnsetFloats, AllocatingAgainReplacesTheBlock) {
  UnsetFloats block;
  block.allocate(8784 * 99, Filling::Through);
  block.data()[8784 * 99 - 1] = 1.0F;
  block.allocate(10, Filling::Rows);
  EXPECT_EQ(block.size(), 10U);
  EXPECT_FALSE(block.from_system_pages());
  block.data()[9] = 2.0F;
  EXPECT_EQ(block.data()[9], 2.0F);
}

TEST(UnsetFloats, ABlockNoAddressCanHoldIsRefused) {
  UnsetFloats block;
  EXPECT_THROW(block.allocate(static_cast<std::size_t>(-1) / 2, Filling::Through), std::bad_alloc);
  EXPECT_EQ(block.size(), 0U);
}

}  // namespace
}  // namespace kestrune

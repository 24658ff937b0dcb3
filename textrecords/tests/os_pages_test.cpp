// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/tests/test_names.h"
#include "textrecords/os_file.h"

namespace kestrune::os {
namespace {

struct PagesCase {
  std::size_t bytes;
  bool whole_pages;
};

class Pages : public testing::TestWithParam<PagesCase> {};

// Every byte of the block can be written and read back, the first and last
// included, and the block starts where any value may be stored.
TEST_P(Pages, HoldEveryByteOfTheBlock) {
  const auto [bytes, whole_pages] = GetParam();
  auto* const block = static_cast<unsigned char*>(allocate_pages(bytes, whole_pages));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0U);
  for (std::size_t i = 0; i < bytes; ++i) block[i] = static_cast<unsigned char>(i * 7 + 3);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < bytes; ++i) wrong += block[i] != static_cast<unsigned char>(i * 7 + 3);
  EXPECT_EQ(wrong, 0U);
  free_pages(block, bytes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Pages,
                         testing::Values(PagesCase{1, false}, PagesCase{1, true}, PagesCase{4097, true},
                                         PagesCase{large_page_size - 1, true}, PagesCase{large_page_size, true},
                                         PagesCase{large_page_size * 2 + 12345, true},
                                         PagesCase{large_page_size * 2 + 12345, false}),
                         [](const auto& p) {
                           return std::to_string(p.param.bytes) +
                                  (p.param.whole_pages ? "_bytes_whole_pages" : "_bytes");
                         });

#ifndef _WIN32
// Large pages start on a 2 MB boundary: a block that fills at least one is
// placed on one, so that its first 2 MB can be a large page.
TEST(Pages, ABlockOfLargePagesStartsOnALargePage) {
  for (const std::size_t bytes : {large_page_size, large_page_size * 3 + 100}) {
    void* const block = allocate_pages(bytes, true);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % large_page_size, 0U) << bytes;
    free_pages(block, bytes);
  }
}
#endif

TEST(Pages, NothingIsAskedForNothing) {
  EXPECT_EQ(allocate_pages(0, true), nullptr);
  free_pages(nullptr, 0);  // nothing to give back
}

TEST(Pages, AnImpossibleSizeIsRefused) {
  EXPECT_EQ(allocate_pages(static_cast<std::size_t>(-1) - 4096, true), nullptr);
  EXPECT_EQ(allocate_pages(static_cast<std::size_t>(-1) - 4096, false), nullptr);
}

}  // namespace
}  // namespace kestrune::os

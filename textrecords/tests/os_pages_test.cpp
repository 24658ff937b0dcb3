// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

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

// The pages of a block written through are all taken when it is made,
// zeros all; those of one written where needed only at their first write.
// A system without the advice that takes them (before Linux 5.14) leaves
// both alike.
TEST(Pages, ABlockWrittenThroughHasItsPagesFromTheStart) {
#ifdef MADV_POPULATE_WRITE
  const std::size_t bytes = large_page_size * 2 + 12345;
  const std::size_t small = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const auto resident = [small](void* block, std::size_t size) {
    std::vector<unsigned char> in_memory((size + small - 1) / small);
    EXPECT_EQ(::mincore(block, size, in_memory.data()), 0);
    std::size_t count = 0;
    for (const unsigned char page : in_memory) count += page & 1U;
    return count;
  };
  void* const probe = ::mmap(nullptr, small, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(probe, MAP_FAILED);
  const bool populates = ::madvise(probe, small, MADV_POPULATE_WRITE) == 0;
  ::munmap(probe, small);
  if (!populates) GTEST_SKIP() << "this system does not take pages in advance";

  auto* const through = static_cast<unsigned char*>(allocate_pages(bytes, true));
  ASSERT_NE(through, nullptr);
  EXPECT_EQ(resident(through, bytes), (bytes + small - 1) / small);
  std::size_t nonzero = 0;
  for (std::size_t i = 0; i < bytes; ++i) nonzero += through[i] != 0;
  EXPECT_EQ(nonzero, 0U);
  free_pages(through, bytes);

  void* const where_needed = allocate_pages(bytes, false);
  ASSERT_NE(where_needed, nullptr);
  EXPECT_EQ(resident(where_needed, bytes), 0U);
  free_pages(where_needed, bytes);
#else
  GTEST_SKIP() << "no advice to take pages in advance here";
#endif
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

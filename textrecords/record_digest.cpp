// SPDX-License-Identifier: Apache-2.0
#include "textrecords/record_digest.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>

#include "textrecords/avx2_roads.h"

namespace kestrune {
namespace {

// The two last blocks of sixteen characters of a record of `size`
// characters: its last `left` characters, then zeros, and its length.
struct Tail {
  char last[16] = {};
  char length[16] = {};
  // Needs left to be at most 16; the caller's loop leaves 0 to 15. The length fills the first
  // eight bytes of its block, the rest staying zero.
  Tail(const char* p, std::size_t left, std::size_t size) noexcept {
    std::memcpy(last, p, left);
    const std::uint64_t n = size;
    std::memcpy(length, &n, sizeof n);
  }
};

bool in_32s(DigestRoad road) noexcept {
#if defined(KESTRUNE_AVX2_ROADS)
  return road == DigestRoad::Quickest && has_avx2();
#else
  (void)road;
  return false;
#endif
}

#if defined(KESTRUNE_AVX2_ROADS)
// The order matters: sum takes the block first, then sums takes the new sum. From zero, blocks a
// then b leave a + b and 2a + b, while b then a leave a + b and a + 2b. Lanes wrap modulo 2^64.
[[gnu::target("avx2")]] inline void add_block32(__m256i& sum, __m256i& sums, const char* p) noexcept {
  sum = _mm256_add_epi64(sum, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
  sums = _mm256_add_epi64(sums, sum);
}
#endif

}  // namespace

RecordDigest::RecordDigest(DigestRoad road) noexcept : wide_(in_32s(road)) {}

bool RecordDigest::same_as(const RecordDigest& other) const noexcept {
  // The roads group the same characters differently, so their sums cannot be compared. On the
  // 16-character road the upper two lanes stay zero in both digests.
  return wide_ == other.wide_ && std::memcmp(sum_, other.sum_, sizeof sum_) == 0 &&
         std::memcmp(sum_of_sums_, other.sum_of_sums_, sizeof sum_of_sums_) == 0;
}

#if defined(KESTRUNE_AVX2_ROADS)
[[gnu::target("avx2")]] void RecordDigest::add_in_32s(std::string_view record) noexcept {
  __m256i sum = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sum_));
  __m256i sums = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sum_of_sums_));
  const char* p = record.data();
  std::size_t left = record.size();
  for (; left >= 32; p += 32, left -= 32) add_block32(sum, sums, p);
  // A record of 40 characters adds characters 0 to 31, then 8 to 39, so the load never passes the
  // record's end.
  if (left > 0 && record.size() >= 32) {
    // The last 32 characters, some of them added already: no copy.
    add_block32(sum, sums, record.data() + record.size() - 32);
  } else if (left > 0) {
    char last[32] = {};
    std::memcpy(last, p, left);
    add_block32(sum, sums, last);
  }
  // The length goes into the lowest lane and counts as one more block. It tells apart records that
  // differ only in zeros at the end, and makes an empty record change sums once sum is non-zero.
  sum = _mm256_add_epi64(sum, _mm256_set_epi64x(0, 0, 0, static_cast<long long>(record.size())));
  sums = _mm256_add_epi64(sums, sum);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(sum_), sum);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(sum_of_sums_), sums);
}
#else
// Never reached through add in this build, since in_32s gives false and wide_ stays false.
void RecordDigest::add_in_32s(std::string_view record) noexcept { add_in_16s(record); }
#endif

void RecordDigest::add_in_16s(std::string_view record) noexcept {
#if defined(__SSE2__)
  __m128i sum = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sum_));
  __m128i sums = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sum_of_sums_));
  const auto add_block = [&sum, &sums](const char* p) {
    sum = _mm_add_epi64(sum, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    sums = _mm_add_epi64(sums, sum);
  };
#else
  std::uint64_t sum[2] = {sum_[0], sum_[1]};
  std::uint64_t sums[2] = {sum_of_sums_[0], sum_of_sums_[1]};
  const auto add_block = [&sum, &sums](const char* p) {
    std::uint64_t lo;
    std::uint64_t hi;
    std::memcpy(&lo, p, 8);
    std::memcpy(&hi, p + 8, 8);
    sum[0] += lo;
    sum[1] += hi;
    sums[0] += sum[0];
    sums[1] += sum[1];
  };
#endif
  const char* p = record.data();
  std::size_t left = record.size();
  for (; left >= 16; p += 16, left -= 16) add_block(p);
  const Tail tail(p, left, record.size());
  // A record of 37 characters gives two full blocks, one with its last five, then the length; one
  // of 32 has no padded block.
  if (left > 0) add_block(tail.last);
  add_block(tail.length);
#if defined(__SSE2__)
  _mm_storeu_si128(reinterpret_cast<__m128i*>(sum_), sum);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(sum_of_sums_), sums);
#else
  std::memcpy(sum_, sum, sizeof sum);
  std::memcpy(sum_of_sums_, sums, sizeof sums);
#endif
}

}  // namespace kestrune

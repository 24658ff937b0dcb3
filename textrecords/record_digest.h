// SPDX-License-Identifier: Apache-2.0
// A running check of the records read from a file, to tell whether a second
// reading gave the same records as the first: two 64-bit sums over the
// records' characters taken sixteen at a time in two 64-bit lanes, the
// first the plain sum, the second the sum of the running first (so the
// order of the blocks counts), with each record's length added after it.
// A change anywhere shows unless it is undone in both sums at once; it
// guards against a file edited by someone else between two readings, not
// against a file made to fool it.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kestrune {

class RecordDigest {
 public:
  void add(std::string_view record) noexcept {
    const char* p = record.data();
    std::size_t left = record.size();
    for (; left >= 16; p += 16, left -= 16) add_block(p);
    char block[16] = {};
    if (left > 0) {
      std::memcpy(block, p, left);  // the last characters, then zeros
      add_block(block);
    }
    const std::uint64_t length = record.size();
    std::memcpy(block, &length, sizeof length);
    std::memset(block + 8, 0, 8);
    add_block(block);
  }

  bool same_as(const RecordDigest& other) const noexcept {
    std::uint64_t a[4];
    std::uint64_t b[4];
    values(a);
    other.values(b);
    return std::memcmp(a, b, sizeof a) == 0;
  }

 private:
#if defined(__SSE2__)
  void add_block(const char* p) noexcept {
    sum_ = _mm_add_epi64(sum_, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    sum_of_sums_ = _mm_add_epi64(sum_of_sums_, sum_);
  }
  void values(std::uint64_t* v) const noexcept {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v), sum_);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + 2), sum_of_sums_);
  }
  __m128i sum_ = _mm_setzero_si128();
  __m128i sum_of_sums_ = _mm_setzero_si128();
#else
  void add_block(const char* p) noexcept {
    std::uint64_t lo;
    std::uint64_t hi;
    std::memcpy(&lo, p, 8);
    std::memcpy(&hi, p + 8, 8);
    sum_[0] += lo;
    sum_[1] += hi;
    sum_of_sums_[0] += sum_[0];
    sum_of_sums_[1] += sum_[1];
  }
  void values(std::uint64_t* v) const noexcept {
    std::memcpy(v, sum_, sizeof sum_);
    std::memcpy(v + 2, sum_of_sums_, sizeof sum_of_sums_);
  }
  std::uint64_t sum_[2] = {0, 0};
  std::uint64_t sum_of_sums_[2] = {0, 0};
#endif
};

}  // namespace kestrune

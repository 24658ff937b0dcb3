// SPDX-License-Identifier: Apache-2.0
// The AVX2 roads of the quick checks and writers, and whether the machine
// running the program may take them.  They are built for x86-64 with GCC or
// Clang and chosen at run time; on Windows GCC cannot align the 32-byte
// values AVX2 code keeps on the stack, so they are left out there.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define KESTRUNE_AVX2_ROADS 1
#include <immintrin.h>

#include <cstdint>

namespace kestrune {

// Eight 32-bit words as a vector lays them out: the constant tables of the
// roads (which word to pick, which to blend).
struct alignas(32) VectorWords {
  std::int32_t word[8];
};

[[gnu::target("avx2")]] inline __m256i vector_of(const VectorWords& w) noexcept {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(w.word));
}

// Word i of the result is word picks.word[i] of v.
[[gnu::target("avx2")]] inline __m256i picked(__m256i v, const VectorWords& picks) noexcept {
  return _mm256_permutevar8x32_epi32(v, vector_of(picks));
}

// Whether the processor has AVX2, asked once.
inline bool has_avx2() noexcept {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}

}  // namespace kestrune
#endif

// SPDX-License-Identifier: Apache-2.0
// The AVX2 roads of the quick checks and writers, and whether the machine
// running the program may take them.  They are built for x86-64 with GCC or
// Clang and chosen at run time; on Windows GCC cannot align the 32-byte
// values AVX2 code keeps on the stack, so they are left out there.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define KESTRUNE_AVX2_ROADS 1
#include <immintrin.h>

namespace kestrune {

// Whether the processor has AVX2, asked once.
inline bool has_avx2() noexcept {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}

}  // namespace kestrune
#endif

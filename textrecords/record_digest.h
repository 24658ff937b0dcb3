// SPDX-License-Identifier: Apache-2.0
// A running check of the records read from a file, to tell whether a second
// reading gave the same records as the first: 64-bit sums over the records'
// characters taken a block at a time, one lane per word of the block, the
// first the plain sum, the second the sum of the running first (so the
// order of the blocks counts), with each record's length added after it.
// A change anywhere shows unless it is undone in both sums at once; it
// guards against a file edited by someone else between two readings, not
// against a file made to fool it.
//
// The blocks are 32 characters on AVX2 where the machine has it, chosen at
// run time, and 16 otherwise (SSE2, or the same sums in two words).  The
// last characters of a record make a block with zeros after them; on AVX2 a
// record of 32 characters or more ends with its last 32 instead, some of
// them taken twice, which changes nothing of the above.  Two digests
// compare only when taken by the same road, which every digest of one run
// is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrune {

// Which blocks a digest takes: the widest the machine has, or sixteen
// characters, so that tests on a machine with AVX2 check both.
enum class DigestRoad { Quickest, Sixteen };

class RecordDigest {
 public:
  explicit RecordDigest(DigestRoad road = DigestRoad::Quickest) noexcept;

  void add(std::string_view record) noexcept {
    if (wide_) {
      add_in_32s(record);
    } else {
      add_in_16s(record);
    }
  }

  bool same_as(const RecordDigest& other) const noexcept;

 private:
  void add_in_32s(std::string_view record) noexcept;
  void add_in_16s(std::string_view record) noexcept;

  bool wide_;
  std::uint64_t sum_[4] = {0, 0, 0, 0};
  std::uint64_t sum_of_sums_[4] = {0, 0, 0, 0};
};

}  // namespace kestrune

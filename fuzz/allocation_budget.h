// SPDX-License-Identifier: Apache-2.0
// An allocation budget for the fuzzers that run the program's own steps.
//
// While an AllocationBudget lives, any single allocation of the thread above
// 16 MB fails with std::bad_alloc, as on a machine without that much memory.
// 16 MB holds the flows of 477 locations; a location count of two thousand
// million then ends the run with its "**Allocation failed for ...**" message
// instead of filling gigabytes, and AddressSanitizer's own operator new
// (which aborts where it cannot allocate instead of throwing) is never
// reached.  Outside it (libFuzzer's own set-up) allocations are not limited.
#pragma once

#include <cstddef>

namespace kestrune::fuzz {

inline constexpr std::size_t allocation_budget = std::size_t{16} << 20;

class AllocationBudget {
 public:
  AllocationBudget() noexcept;
  ~AllocationBudget();
  AllocationBudget(const AllocationBudget&) = delete;
  AllocationBudget& operator=(const AllocationBudget&) = delete;
};

}  // namespace kestrune::fuzz

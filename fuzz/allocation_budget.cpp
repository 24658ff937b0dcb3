// SPDX-License-Identifier: Apache-2.0
// The global allocation functions of these fuzzers: malloc and free, with
// the budget of allocation_budget.h while one is in force.
#include "fuzz/allocation_budget.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Routes the operator new forms below through allocate, which checks each request against a flag
// kept per thread. AllocationBudget's constructor sets the flag and its destructor clears it, so
// the limit follows the object's scope.
thread_local bool budget_in_force = false;

void* allocate(std::size_t size) {
  if (!budget_in_force || size <= kestrune::fuzz::allocation_budget) {
    // malloc may answer a request for 0 bytes with null, which would look like a failure here, so
    // 1 byte is asked for.
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  }
  throw std::bad_alloc();
}

}  // namespace

namespace kestrune::fuzz {

AllocationBudget::AllocationBudget() noexcept { budget_in_force = true; }
AllocationBudget::~AllocationBudget() { budget_in_force = false; }

}  // namespace kestrune::fuzz

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The exception must be caught here: leaving a noexcept function, it would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

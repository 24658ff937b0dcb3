// SPDX-License-Identifier: Apache-2.0
// A large block of floats made without values.
#pragma once

#include <cstddef>
#include <memory>

namespace kestrune {

// Under AddressSanitizer every block stays on the heap, where overruns are
// caught; the system's pages have no guard around them.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool unset_floats_on_heap_only = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool unset_floats_on_heap_only = true;
#else
inline constexpr bool unset_floats_on_heap_only = false;
#endif
#else
inline constexpr bool unset_floats_on_heap_only = false;
#endif

// How a block of UnsetFloats will be written.
enum class Filling {
  Rows,     // row by row where a step has something to set: pages are taken as rows are written
  Through,  // every value, before the end of the run: the block may be taken in large pages
};

// Floats made without a value: the pages of a large block are first touched
// where a value is written, so that rows no step sets cost nothing and rows
// a step sets are written once.  Each user sets what it reads.  A block
// written through and of at least one large page comes from the system in
// large pages (os::allocate_pages): filling the table's flows then costs a
// page fault per 2 MB rather than per 4 KB.
class UnsetFloats {
 public:
  UnsetFloats() = default;
  UnsetFloats(const UnsetFloats&) = delete;
  UnsetFloats& operator=(const UnsetFloats&) = delete;
  ~UnsetFloats() { release(); }

  // Throws std::bad_alloc when the memory cannot be had.
  void allocate(std::size_t count, Filling filling);
  float* data() noexcept { return values_; }
  const float* data() const noexcept { return values_; }
  std::size_t size() const noexcept { return size_; }
  // True when the block came from os::allocate_pages (large pages where the
  // system offers them), false when it is on the heap.
  bool from_system_pages() const noexcept { return from_system_; }

 private:
  void release() noexcept;

  float* values_ = nullptr;
  std::size_t size_ = 0;
  bool from_system_ = false;
};

}  // namespace kestrune

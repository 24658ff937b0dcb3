// SPDX-License-Identifier: Apache-2.0
// A fixed-size array that starts as all character code 0 and takes its
// memory only where it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace kestrune {

// The elements are made by calloc: a large array comes as fresh pages from
// the system, which are zeros already, so a page is first touched (and
// costs a page fault) only where an element on it is written or read.  T
// must be a type whose all-zero bytes are a value and that needs no
// destruction (plain characters, numbers).
template <typename T>
class ZeroedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  // Throws std::bad_alloc when the memory cannot be had.
  explicit ZeroedArray(std::size_t count) : size_(count) {
    // Larger than any object can be: refused before the system is asked.
    if (count > static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T)) throw std::bad_alloc();
    if (count == 0) return;
    elements_.reset(static_cast<T*>(std::calloc(count, sizeof(T))));
    if (elements_ == nullptr) throw std::bad_alloc();
  }

  T& operator[](std::size_t i) noexcept { return elements_.get()[i]; }
  const T& operator[](std::size_t i) const noexcept { return elements_.get()[i]; }
  std::size_t size() const noexcept { return size_; }
  T* begin() noexcept { return elements_.get(); }
  T* end() noexcept { return elements_.get() + size_; }
  const T* begin() const noexcept { return elements_.get(); }
  const T* end() const noexcept { return elements_.get() + size_; }

 private:
  struct Free {
    void operator()(T* p) const noexcept { std::free(p); }
  };
  std::unique_ptr<T, Free> elements_;
  std::size_t size_;
};

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
#include "Utilities/unset_floats.h"

#include <new>

#include "textrecords/os_file.h"

namespace kestrune {
// Takes a block from one of two sources and records which, because release must return it by the
// same route.
void UnsetFloats::allocate(std::size_t count, Filling filling) {
  release();
  // Checked before multiplying: a wrapped byte count would give too small a block.
  if (count > static_cast<std::size_t>(-1) / sizeof(float)) throw std::bad_alloc();
  const std::size_t bytes = count * sizeof(float);
  if (!unset_floats_on_heap_only && filling == Filling::Through && bytes >= os::large_page_size) {
    void* const block = os::allocate_pages(bytes, true);
    if (block == nullptr) throw std::bad_alloc();
    values_ = static_cast<float*>(block);
    from_system_ = true;
  } else {
    values_ = new float[count];  // left without values on purpose
  }
  size_ = count;
}

void UnsetFloats::release() noexcept {
  if (from_system_)
    os::free_pages(values_, size_ * sizeof(float));
  else
    delete[] values_;
  // Emptied so that a throw later in allocate cannot lead to a second free.
  values_ = nullptr;
  size_ = 0;
  from_system_ = false;
}

}  // namespace kestrune

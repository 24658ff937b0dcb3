// SPDX-License-Identifier: Apache-2.0
// Item lists: what a read fills and what a write formats.
//
// An item is a text of fixed length, a 32-bit integer or a single-precision
// real.  A run of consecutive items of one kind (ENTRY(1..99), one row of
// FLOW) is one entry of the list with a count, so building the list for a
// record never allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "textrecords/fixed_text.h"

namespace kestrune {

enum class ItemKind : std::uint8_t { Text, Integer, Real };

// Items a read may fill.  A text item is `length` characters at `data`; a run
// of `count` texts lies at `data`, `data + length`, ...
struct InItem {
  ItemKind kind;
  std::size_t count;
  std::size_t length;  // characters of one text item; unused for numbers
  void* data;
};

template <std::size_t N>
constexpr InItem in(FixedText<N>& t) noexcept {
  return {ItemKind::Text, 1, N, t.data()};
}
// A run of equal-length texts stored one after the other.
template <std::size_t N>
constexpr InItem in(std::span<FixedText<N>> ts) noexcept {
  static_assert(sizeof(FixedText<N>) == N);
  return {ItemKind::Text, ts.size(), N, ts.data()};
}
constexpr InItem in(std::int32_t& v) noexcept { return {ItemKind::Integer, 1, 0, &v}; }
constexpr InItem in(float& v) noexcept { return {ItemKind::Real, 1, 0, &v}; }
constexpr InItem in(std::span<float> vs) noexcept { return {ItemKind::Real, vs.size(), 0, vs.data()}; }

// Items a write formats.  Scalars are held by value so that a write can take
// an expression (k - 1); runs point at the caller's storage.
struct OutItem {
  ItemKind kind;
  std::size_t count;
  std::size_t length;        // characters of one text item
  const void* data;          // null: the scalar below
  std::int32_t integer = 0;  // the value of a scalar integer
  float real = 0.0F;         // the value of a scalar real
};

constexpr OutItem out(std::string_view t) noexcept { return {ItemKind::Text, 1, t.size(), t.data()}; }
template <std::size_t N>
constexpr OutItem out(const FixedText<N>& t) noexcept {
  return {ItemKind::Text, 1, N, t.data()};
}
template <std::size_t N>
constexpr OutItem out(std::span<const FixedText<N>> ts) noexcept {
  static_assert(sizeof(FixedText<N>) == N);
  return {ItemKind::Text, ts.size(), N, ts.data()};
}
constexpr OutItem out(std::int32_t v) noexcept { return {ItemKind::Integer, 1, 0, nullptr, v}; }
constexpr OutItem out(float v) noexcept { return {ItemKind::Real, 1, 0, nullptr, 0, v}; }
constexpr OutItem out(std::span<const float> vs) noexcept { return {ItemKind::Real, vs.size(), 0, vs.data()}; }

// Walks an item list one item at a time, expanding runs.
template <class Item>
class ItemCursor {
 public:
  explicit constexpr ItemCursor(std::span<const Item> items) noexcept : items_(items) { skip_empty(); }

  constexpr bool done() const noexcept { return group_ == items_.size(); }
  constexpr ItemKind kind() const noexcept { return items_[group_].kind; }
  constexpr std::size_t length() const noexcept { return items_[group_].length; }
  constexpr std::size_t remaining_in_run() const noexcept { return items_[group_].count - index_; }

  // Where the current item lives (Item = InItem).
  char* text() const noexcept { return static_cast<char*>(items_[group_].data) + index_ * length(); }
  std::int32_t* integer() const noexcept { return static_cast<std::int32_t*>(items_[group_].data) + index_; }
  float* real() const noexcept { return static_cast<float*>(items_[group_].data) + index_; }

  // The current item's value (Item = OutItem).
  std::string_view text_value() const noexcept {
    return {static_cast<const char*>(items_[group_].data) + index_ * length(), length()};
  }
  std::int32_t integer_value() const noexcept {
    const auto& it = items_[group_];
    return it.data ? static_cast<const std::int32_t*>(it.data)[index_] : it.integer;
  }
  float real_value() const noexcept {
    const auto& it = items_[group_];
    return it.data ? static_cast<const float*>(it.data)[index_] : it.real;
  }

  // The values of the rest of the current run of reals; null for a scalar
  // (Item = OutItem).
  const float* real_run() const noexcept {
    const auto& it = items_[group_];
    return it.data ? static_cast<const float*>(it.data) + index_ : nullptr;
  }

  // Moves on by k items, k at most remaining_in_run().
  constexpr void advance(std::size_t k) noexcept {
    index_ += k;
    if (index_ == items_[group_].count) {
      ++group_;
      index_ = 0;
      skip_empty();
    }
  }

  constexpr void next() noexcept {
    if (++index_ == items_[group_].count) {
      ++group_;
      index_ = 0;
      skip_empty();
    }
  }

 private:
  constexpr void skip_empty() noexcept {
    while (group_ < items_.size() && items_[group_].count == 0) ++group_;
  }
  std::span<const Item> items_;
  std::size_t group_ = 0;
  std::size_t index_ = 0;
};

}  // namespace kestrune

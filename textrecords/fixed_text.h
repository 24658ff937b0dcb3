// SPDX-License-Identifier: Apache-2.0
// Fixed-length, blank-padded texts: the only kind of text the system holds.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kestrune {

// Two texts are equal when the shorter one equals the start of the longer one
// and the rest of the longer one is all blanks.
constexpr bool text_equal(std::string_view a, std::string_view b) noexcept {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.substr(0, a.size()) != a) return false;
  return b.find_first_not_of(' ', a.size()) == std::string_view::npos;
}

// The text without its trailing blanks.
constexpr std::string_view trim_trailing(std::string_view s) noexcept {
  const auto last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : s.substr(0, last + 1);
}

// The text without leading and trailing blanks (how file names are used).
constexpr std::string_view trim_blanks(std::string_view s) noexcept {
  const auto first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : trim_trailing(s.substr(first));
}

constexpr bool is_blank(std::string_view s) noexcept { return s.find_first_not_of(' ') == std::string_view::npos; }

// Characters first..last (1-based, inclusive) of a text, the way the record
// descriptions count columns.  Out-of-range parts are cut off.
constexpr std::string_view chars(std::string_view s, std::size_t first, std::size_t last) noexcept {
  if (first < 1 || first > s.size() || last < first) return {};
  return s.substr(first - 1, std::min(last, s.size()) - (first - 1));
}

// A text of exactly N characters, filled with blanks on the right.
template <std::size_t N>
class FixedText {
 public:
  static constexpr std::size_t length = N;

  constexpr FixedText() noexcept { chars_.fill(' '); }
  constexpr explicit FixedText(std::string_view value) noexcept { assign(value); }

  // Takes the first N characters of value, blank-filling the rest.
  constexpr void assign(std::string_view value) noexcept {
    const std::size_t n = std::min(value.size(), N);
    std::copy_n(value.data(), n, chars_.data());
    std::fill(chars_.begin() + static_cast<std::ptrdiff_t>(n), chars_.end(), ' ');
  }
  constexpr void fill(char c) noexcept { chars_.fill(c); }

  constexpr std::string_view view() const noexcept { return {chars_.data(), N}; }
  constexpr operator std::string_view() const noexcept { return view(); }

  // Characters first..last, 1-based and inclusive: name.sub(1, 60).
  constexpr std::string_view sub(std::size_t first, std::size_t last) const noexcept {
    return chars(view(), first, last);
  }
  constexpr bool blank() const noexcept { return is_blank(view()); }

  constexpr char* data() noexcept { return chars_.data(); }
  constexpr const char* data() const noexcept { return chars_.data(); }
  static constexpr std::size_t size() noexcept { return N; }

  // Comparison follows the blank-padding rule, against texts of any length.
  friend constexpr bool operator==(const FixedText& a, std::string_view b) noexcept { return text_equal(a.view(), b); }
  template <std::size_t M>
  friend constexpr bool operator==(const FixedText& a, const FixedText<M>& b) noexcept {
    return text_equal(a.view(), b.view());
  }

 private:
  std::array<char, N> chars_{};
};

}  // namespace kestrune

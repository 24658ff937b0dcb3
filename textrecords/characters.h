// SPDX-License-Identifier: Apache-2.0
// The character classes every reader of numbers and layouts shares.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrune::charclass {

constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool is_sign(char c) noexcept { return c == '+' || c == '-'; }
constexpr bool is_letter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Blanks and tabs separate free-format values.
constexpr bool is_blank(char c) noexcept { return c == ' ' || c == '\t'; }
// Blanks, tabs, commas and slashes end an undelimited free-format value.
constexpr bool ends_value(char c) noexcept { return c == ' ' || c == '\t' || c == ',' || c == '/'; }

constexpr char upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// E, D or Q in either case opens the exponent of a real.
constexpr bool is_exponent_letter(char c) noexcept {
  const char u = upper(c);
  return u == 'E' || u == 'D' || u == 'Q';
}

// `a` spells `lower_b` (given in lower case) in any letter case.
constexpr bool equal_ignoring_case(std::string_view a, std::string_view lower_b) noexcept {
  if (a.size() != lower_b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower_b[i]) return false;
  }
  return true;
}

}  // namespace kestrune::charclass

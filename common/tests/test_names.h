// SPDX-License-Identifier: Apache-2.0
// Readable names for the cases of a parameterised test, so that a failure
// and the CTest test name say which case it is: the case's own words, every
// run of characters other than letters and digits made one underscore
// ("a table of other locations" is a_table_of_other_locations), a minus
// sign "minus" and a word of dashes alone "dashes".
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrune::test_names {

inline std::string case_name(std::string_view words) {
  std::string name;
  const auto add = [&](std::string_view word) {
    if (!name.empty()) name += '_';
    name += word;
  };
  bool apart = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const char c = words[i];
    const auto letter_or_digit = [](char d) {
      return (d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z') || (d >= '0' && d <= '9');
    };
    const bool starts_word = i == 0 || words[i - 1] == ' ';
    if (c == '-' && starts_word) {
      // A word of dashes alone ("--"), and the sign of a number ("-5"),
      // would otherwise leave nothing.
      const std::size_t end = words.find(' ', i);
      const std::string_view word = words.substr(i, end == std::string_view::npos ? end : end - i);
      if (word.find_first_not_of('-') == std::string_view::npos) {
        add("dashes");
        i += word.size() - 1;
        apart = true;
        continue;
      }
      if (word.size() > 1 && word[1] >= '0' && word[1] <= '9') {
        add("minus");
        apart = true;
        continue;
      }
    }
    if (!letter_or_digit(c)) {
      apart = apart || !name.empty();
      continue;
    }
    if (apart) name += '_';
    apart = false;
    name += c;
  }
  return name.empty() ? "blank" : name;
}

// Words that may come out the same for two cases, made unique by the case's
// place in the list.
inline std::string numbered_case_name(std::size_t index, std::string_view words) {
  return case_name(words) + "_" + std::to_string(index);
}

// Words of a list (the arguments of a command line), one blank between.
template <class Words>
std::string joined(const Words& words) {
  std::string all;
  for (const auto& w : words) {
    if (!all.empty()) all += ' ';
    all += w;
  }
  return all;
}

// The names of cases whose parameter has a `name` field, or a `what` field.
struct ByName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return case_name(info.param.name);
  }
};
struct ByWhat {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return case_name(info.param.what);
  }
};

}  // namespace kestrune::test_names

// SPDX-License-Identifier: Apache-2.0
// Tests only: a fresh directory of its own for each test, under the system's
// temporary directory, removed after it; and the whole bytes of a file put
// there or taken from it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <system_error>

namespace kestrune::test {

class ScratchDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps the directories of concurrent tests apart, the
    // random part those of the same test run at once by other builds.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("kestrune_") + test->test_suite_name() + "_" + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(random()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static void put(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string get(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The names of what the directory holds.
  std::set<std::string> names() const {
    std::set<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) n.insert(e.path().filename().string());
    return n;
  }

  std::filesystem::path dir_;
};

}  // namespace kestrune::test

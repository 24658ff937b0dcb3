// SPDX-License-Identifier: Apache-2.0
// A private working directory for in-process runs, made once per fuzzing
// process under the system's temporary directory and removed at its end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace kestrune::fuzz {

class ScratchDirectory {
 public:
  ScratchDirectory() {
    // A name of random letters, made only when no such directory is there.
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    const std::filesystem::path parent = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      std::string name = "kestrune-fuzz-";
      for (int i = 0; i < 8; ++i) name += letters[pick(random)];
      std::error_code ec;
      if (std::filesystem::create_directory(parent / name, ec)) path_ = parent / name;
    }
    if (path_.empty()) std::abort();
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

  const std::filesystem::path& path() const noexcept { return path_; }

  // Removes everything the last input left, keeping the directory.
  void clear() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
      std::error_code ignored;
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }

  void write(std::string_view name, std::string_view bytes) const {
    std::ofstream file(path_ / std::string(name), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) std::abort();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace kestrune::fuzz

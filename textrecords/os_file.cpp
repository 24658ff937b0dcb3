// SPDX-License-Identifier: Apache-2.0
// What the systems' halves of os_file.h share: no system call here.
#include "textrecords/os_file.h"

#include <string_view>
#include <type_traits>

namespace kestrune::os {

namespace {
// sizeof counts the terminating NUL, 63 for these 62 characters, hence the - 1 and - 2 where it is
// used.
constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view temporary_mark = ".kestrune-";
constexpr std::size_t random_characters = 6;
}  // namespace

TemporaryNames::TemporaryNames(const std::filesystem::path& target) : target_(target) {}

bool TemporaryNames::is_one(const std::filesystem::path& target, const std::filesystem::path& file_name) {
  const std::filesystem::path::string_type stem = target.filename().native();
  const std::filesystem::path::string_type& name = file_name.native();
  const std::size_t mark_at = stem.size();
  // With the length settled first, the indexing below stays in range. For a target a.txt only
  // names of 5 + 10 + 6 = 21 characters go on.
  if (stem.empty() || name.size() != mark_at + temporary_mark.size() + random_characters) return false;
  if (name.compare(0, mark_at, stem) != 0) return false;
  for (std::size_t i = 0; i < temporary_mark.size(); ++i) {
    if (name[mark_at + i] != static_cast<unsigned char>(temporary_mark[i])) return false;
  }
  const std::string_view allowed(letters, sizeof letters - 1);
  for (std::size_t i = mark_at + temporary_mark.size(); i < name.size(); ++i) {
    using unit = std::make_unsigned_t<std::filesystem::path::value_type>;
    // The unsigned type keeps a negative char from being sign-extended. Units above 127 are
    // refused before the narrowing, which would otherwise turn a wide 0x141 into 0x41, an A.
    const unsigned long c = static_cast<unit>(name[i]);
    if (c > 127 || allowed.find(static_cast<char>(c)) == std::string_view::npos) return false;
  }
  return true;
}

std::filesystem::path TemporaryNames::next() {
  // Both bounds are inclusive, so the highest index is 61, the final 9.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
  std::string suffix(temporary_mark);
  for (std::size_t i = 0; i < random_characters; ++i) suffix += letters[pick(random_)];
  std::filesystem::path name = target_;
  // Joins the text without a separator, so the name stays in the target's directory.
  name += suffix;
  return name;
}

}  // namespace kestrune::os

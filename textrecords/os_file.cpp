// What the systems' halves of os_file.h share: no system call here.
#include "textrecords/os_file.h"

namespace kestrune::os {

TemporaryNames::TemporaryNames(const std::filesystem::path& target) : target_(target) {}

std::filesystem::path TemporaryNames::next() {
  static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
  std::string suffix = ".kestrune-";
  for (int i = 0; i < 6; ++i) suffix += letters[pick(random_)];
  std::filesystem::path name = target_;
  name += suffix;
  return name;
}

}  // namespace kestrune::os

// SPDX-License-Identifier: Apache-2.0
#include "textrecords/temporary_record.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrune {
namespace {

// The first line of every record; a file that does not begin with it is
// none.
constexpr std::string_view heading = "kestrune temporary files\n";
// A record holds a few lines; anything longer is no record of ours.
constexpr std::size_t longest_record = 64 * 1024;
constexpr std::string_view record_suffix = ".kestrune-temporaries";

struct Entry {
  os::FileIdentity identity;
  std::filesystem::path path;
};

bool take_number(std::string_view& text, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() || end == text.data() + text.size() || *end != ' ') return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
  return true;
}

// The entries of a record, or nothing when the text is not one: each line
// "DEVICE INODE LENGTH NAME", the name LENGTH bytes of UTF-8.
std::optional<std::vector<Entry>> entries_of(std::string_view text) {
  if (text.substr(0, heading.size()) != heading) return std::nullopt;
  text.remove_prefix(heading.size());
  std::vector<Entry> entries;
  while (!text.empty()) {
    Entry e;
    std::uint64_t length = 0;
    if (!take_number(text, e.identity.device) || !take_number(text, e.identity.inode) || !take_number(text, length)) {
      return std::nullopt;
    }
    if (length == 0 || length >= text.size() || text[length] != '\n') return std::nullopt;
    const std::string_view name = text.substr(0, length);
    e.identity.known = true;
    e.path = std::filesystem::path(std::u8string(name.begin(), name.end()));
    entries.push_back(std::move(e));
    text.remove_prefix(length + 1);
  }
  return entries;
}

// The whole text of the record at `record`, when it is a regular file with
// no other name, opened as the file looked at, and short enough.
std::optional<std::string> read_record(const std::filesystem::path& record) {
  const os::FileIdentity named = os::identity_of_name(record);
  if (!named.known || !named.alone) return std::nullopt;
  os::Error error;
  const os::Descriptor fd = os::open_regular(record, os::Access::Read, error);
  if (fd == os::no_descriptor) return std::nullopt;
  std::optional<std::string> text;
  if (os::identity_of(fd).same_file(named)) {
    std::string bytes(longest_record + 1, '\0');
    std::size_t got = 0;
    for (;;) {
      const long long n = os::read_some(fd, bytes.data() + got, bytes.size() - got, error);
      if (n <= 0) {
        if (n == 0 && got <= longest_record) {
          bytes.resize(got);
          text = std::move(bytes);
        }
        break;
      }
      got += static_cast<std::size_t>(n);
      if (got == bytes.size()) break;
    }
  }
  (void)os::close(fd, error);
  return text;
}

}  // namespace

std::filesystem::path TemporaryRecord::beside(const std::filesystem::path& owner) {
  std::filesystem::path record = owner;
  record += record_suffix;
  return record;
}

std::string TemporaryRecord::text(const os::FileIdentity& identity, const std::filesystem::path& temporary) {
  const std::u8string name = temporary.u8string();
  std::string text(heading);
  text += std::to_string(identity.device);
  text += ' ';
  text += std::to_string(identity.inode);
  text += ' ';
  text += std::to_string(name.size());
  text += ' ';
  text.append(name.begin(), name.end());
  text += '\n';
  return text;
}

bool TemporaryRecord::make(const std::filesystem::path& record, const std::filesystem::path& temporary,
                           os::Descriptor fd) {
  const os::FileIdentity identity = os::identity_of(fd);
  if (!identity.known || record.empty()) return false;
  os::Error error;
  return os::create_guarded_record(record, text(identity, temporary), error);
}

int TemporaryRecord::clear(const std::filesystem::path& record) noexcept {
  try {
    const std::optional<std::string> text = read_record(record);
    if (!text) return 0;
    const std::optional<std::vector<Entry>> entries = entries_of(*text);
    if (!entries) return 0;
    int removed = 0;
    for (const Entry& e : *entries) {
      const os::FileIdentity now = os::identity_of_name(e.path);
      if (now.alone && now.same_file(e.identity)) {
        os::remove_file(e.path);
        ++removed;
      }
    }
    os::remove_file(record);
    return removed;
  } catch (const std::exception&) {
    return 0;  // no memory for the record: it stays, with what it names
  }
}

}  // namespace kestrune

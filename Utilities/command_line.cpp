// SPDX-License-Identifier: Apache-2.0
#include "Utilities/command_line.h"

namespace kestrune {

const OptionSpec* CommandLineReader::find(std::string_view name) const noexcept {
  for (const OptionSpec& option : options_) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The table is searched as well as the prefix: with the prefix "--", a listed "-h" still reads as
// an option while "-5" does not.
bool CommandLineReader::reads_as_option(std::string_view text) const noexcept {
  if (text == "-") return false;  // standard output, where a file is named
  return text.starts_with(prefix_) || find(text) != nullptr;
}

// Takes one argument, or two when an option's value stands apart, and moves next_ past them. What
// does not fit comes back as a kind, not as a failure, so the caller decides whether to go on.
std::optional<CommandLineItem> CommandLineReader::next() noexcept {
  if (next_ >= arguments_.size()) return std::nullopt;
  CommandLineItem item;
  item.text = arguments_[next_++];
  const std::string_view argument = item.text;
  if (options_ended_) return item;
  if (argument == "--") {
    options_ended_ = true;
    // The "--" is never returned itself. With options_ended_ set, this second call returns the
    // following argument with its default kind, Operand, or nothing at the end, so it goes no
    // deeper.
    return next();
  }
  // "--name=VALUE": the name is what stands before the first "=".
  std::string_view name = argument;
  std::optional<std::string_view> inline_value;
  // Only names with two dashes are split: "-h=1" is looked up whole.
  if (argument.starts_with("--")) {
    if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      inline_value = argument.substr(equals + 1);
    }
  }
  item.option = find(name);
  if (item.option == nullptr) {
    item.kind = reads_as_option(argument) ? CommandLineItem::Kind::Unknown : CommandLineItem::Kind::Operand;
    return item;
  }
  if (!item.option->takes_value) {
    item.kind = inline_value ? CommandLineItem::Kind::ValueNotTaken : CommandLineItem::Kind::Option;
    return item;
  }
  if (!inline_value && next_ < arguments_.size()) {
    // The argument is used up before it is judged: "--year --svg" gives one ValueIsOption item,
    // and "--svg" is not read again as an option.
    inline_value = arguments_[next_++];
    item.value_separate = true;
  }
  item.value = inline_value;
  if (!inline_value || inline_value->empty()) {
    item.kind = CommandLineItem::Kind::ValueMissing;
  } else if (reads_as_option(*inline_value)) {
    item.kind = CommandLineItem::Kind::ValueIsOption;
  } else {
    item.kind = CommandLineItem::Kind::Option;
  }
  return item;
}

void append_option_help(std::string& text, std::span<const OptionSpec> options, std::size_t column) {
  for (const OptionSpec& option : options) {
    if (option.help.empty()) continue;
    const std::size_t start = text.size();
    text += "  ";
    if (!option.shown_as.empty()) {
      text += option.shown_as;
    } else {
      text += option.name;
      if (!option.value_name.empty()) {
        text += ' ';
        text += option.value_name;
      }
    }
    // With column 20, an option of 18 characters, indent included, leaves exactly two blanks; one
    // of 19 moves the help down. This also keeps the unsigned subtraction below from wrapping.
    if (text.size() - start + 2 > column) {
      text += '\n';
      text.append(column, ' ');
    } else {
      text.append(column - (text.size() - start), ' ');
    }
    std::string_view help = option.help;
    for (std::size_t end = help.find('\n'); end != std::string_view::npos; end = help.find('\n')) {
      text += help.substr(0, end);
      text += '\n';
      text.append(column, ' ');
      help.remove_prefix(end + 1);
    }
    text += help;
    text += '\n';
  }
}

std::optional<std::int32_t> read_year_value(std::string_view text) noexcept {
  // The fixed length also bounds the sum at 9999, so it cannot overflow.
  if (text.size() != 4) return std::nullopt;
  std::int32_t year = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    year = year * 10 + (c - '0');
  }
  if (year == 0) return std::nullopt;
  return year;
}

}  // namespace kestrune

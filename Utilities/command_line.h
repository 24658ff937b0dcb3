// SPDX-License-Identifier: Apache-2.0
// The reading of a command line, one argument at a time, against a
// program's table of options; both programs read theirs through it, so one
// set of rules holds for both:
//   - an option takes its value as "--name VALUE" or "--name=VALUE";
//   - "--" ends the options: every later argument is an operand;
//   - a value that reads as an option (it begins with the program's option
//     prefix, "-" alone aside, or is a name of its table) is never taken as
//     another option's value, in either form;
//   - what each option means, and which operand is the key, is the
//     program's own: the reader only says what it found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrune {

// One option of a program: its name as typed ("--svg", "-h") and whether it
// takes a value.  A short name ("-h") is matched whole and takes none.  The
// usage shows it as "NAME VALUE_NAME" (or `shown_as`) with its help, lines
// apart by "\n"; an option without help is not shown there.
struct OptionSpec {
  std::string_view name;
  bool takes_value = false;
  std::string_view value_name = {};
  std::string_view help = {};
  std::string_view shown_as = {};
};

// Appends the usage's lines for `options`, in their order: two blanks, the
// option as shown, then its help from `column` on (on the next line when the
// option leaves no two blanks before it); each later line of the help
// starts at `column` too.
void append_option_help(std::string& text, std::span<const OptionSpec> options, std::size_t column);

// One argument (or an option and its value) as read.
struct CommandLineItem {
  enum class Kind {
    Option,         // a known option; `value` set when it takes one
    Operand,        // not an option (or after "--"): `text`
    Unknown,        // begins with the option prefix, names no option: `text`
    ValueMissing,   // an option of a value at the end of the line, or "--name="
    ValueIsOption,  // the value reads as an option: `value` holds it
    ValueNotTaken,  // "--flag=VALUE" for an option that takes none
  };
  Kind kind = Kind::Operand;
  const OptionSpec* option = nullptr;  // every kind but Operand and Unknown
  std::string_view text;               // the argument as it stands
  std::optional<std::string_view> value;
  bool value_separate = false;  // the value was the next argument, not "=VALUE"
};

// The value of a --year option: a year of four digits, 0001 to 9999; none
// for any other text.  Both programs take --year by this rule.
std::optional<std::int32_t> read_year_value(std::string_view text) noexcept;

class CommandLineReader {
 public:
  // `prefix` is what begins an option: "-" for kestrune (a key never begins
  // with it), "--" for kestrune-summary (a key may begin with a minus sign).
  CommandLineReader(std::span<const OptionSpec> options, std::string_view prefix,
                    std::span<const std::string_view> arguments) noexcept
      : options_(options), prefix_(prefix), arguments_(arguments) {}

  // The next item; nothing at the end of the line.
  std::optional<CommandLineItem> next() noexcept;

 private:
  const OptionSpec* find(std::string_view name) const noexcept;
  bool reads_as_option(std::string_view text) const noexcept;

  std::span<const OptionSpec> options_;
  std::string_view prefix_;
  std::span<const std::string_view> arguments_;
  std::size_t next_ = 0;
  bool options_ended_ = false;
};

}  // namespace kestrune

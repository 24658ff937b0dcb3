// SPDX-License-Identifier: Apache-2.0
// The command line of kestrune: options anywhere, the key, refusals.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Utilities/command_line.h"
#include "Utilities/program_info.h"
#include "common/tests/test_names.h"

namespace kestrune::test {
namespace {

using Action = KestruneArguments::Action;

// One command line and what the parser must make of it. The test compares key and year for Run
// rows and the refusal text for Refuse rows, so the empty values in Help and Version rows are only
// fillers and prove nothing about those fields.
struct ArgumentsCase {
  // The words after the program name: an empty list stands for a call without arguments. The views
  // point at string literals, which outlive every copy gtest makes of a case.
  std::vector<std::string_view> arguments;
  Action action;
  // No value means that no key was given. That alone is still a Run, as the row with an empty list
  // shows, so whoever uses the result must handle a missing key.
  std::optional<std::string> key;
  // Set by --year alone. A key that looks like a year does not fill it: "2024" leaves it empty,
  // and "2024 --year 2023" gives key "2024" with year 2023.
  std::optional<std::int32_t> year;
  std::string_view refusal_first_line;  // Refuse only
};

class KestruneCommandLine : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(KestruneCommandLine, AreReadAsTheSystemsToolsReadThem) {
  const ArgumentsCase& c = GetParam();
  const KestruneArguments a = read_kestrune_arguments(c.arguments);
  EXPECT_EQ(a.action, c.action);
  // Help and Version rows check the action alone, and a refused command line promises nothing
  // about its key or year.
  if (c.action == Action::Run) {
    EXPECT_EQ(a.key, c.key);
    EXPECT_EQ(a.year, c.year);
  }
  if (c.action == Action::Refuse) {
    // Compares the text before the first line break. Without a line break, find gives npos and
    // substr returns the whole text, so a one-line refusal would still compare here and fail only
    // at the usage check below.
    EXPECT_EQ(a.refusal.substr(0, a.refusal.find('\n')), c.refusal_first_line);
    // The usage must be the very end of the refusal. Lines between the first line and the usage
    // would pass, but text added after it, or a changed usage line, breaks every Refuse row.
    EXPECT_TRUE(
        a.refusal.ends_with("Usage: kestrune [--year YYYY] [--dry-run] [--changes FILE] KEY\n"
                            "       kestrune --revert CHANGES [--year YYYY] [--dry-run] [--changes FILE] KEY\n"
                            "       kestrune --help | --version\n"));
  }
}

// Rows often come in pairs that differ in one point, so that a change in one rule shows by itself:
// "--year 2024" has lost its key to the option and is refused, while "--year 2024 2024" runs with
// both.
INSTANTIATE_TEST_SUITE_P(
    Cases, KestruneCommandLine,
    ::testing::Values(
        ArgumentsCase{{}, Action::Run, std::nullopt, std::nullopt, ""},
        ArgumentsCase{{"2024"}, Action::Run, "2024", std::nullopt, ""},
        ArgumentsCase{{"2024", "extra"}, Action::Run, "2024", std::nullopt, ""},  // after the key: ignored
        ArgumentsCase{{"2024", "-x"}, Action::Refuse, std::nullopt, std::nullopt, "kestrune: unknown option '-x'"},
        ArgumentsCase{{"--year", "2024", "2024"}, Action::Run, "2024", 2024, ""},
        ArgumentsCase{{"2024", "--year", "2023"}, Action::Run, "2024", 2023, ""},
        ArgumentsCase{{"--year=2023", "2024"}, Action::Run, "2024", 2023, ""},
        ArgumentsCase{{"-h"}, Action::Help, std::nullopt, std::nullopt, ""},
        ArgumentsCase{{"2024", "--help"}, Action::Help, std::nullopt, std::nullopt, ""},
        ArgumentsCase{{"2024", "--version"}, Action::Version, std::nullopt, std::nullopt, ""},
        ArgumentsCase{{"--bogus"}, Action::Refuse, std::nullopt, std::nullopt, "kestrune: unknown option '--bogus'"},
        // "--" ends the options: the next argument is the key, whatever it is.
        ArgumentsCase{{"--"}, Action::Run, std::nullopt, std::nullopt, ""},
        ArgumentsCase{{"--", "2024"}, Action::Run, "2024", std::nullopt, ""},
        ArgumentsCase{{"--year", "2023", "--", "-5", "--bogus"}, Action::Run, "-5", 2023, ""},
        ArgumentsCase{{"--", "--help"}, Action::Run, "--help", std::nullopt, ""},
        ArgumentsCase{{"2024", "--", "--help"}, Action::Run, "2024", std::nullopt, ""},  // after the key: ignored
        // A value taken from the next argument, and no key left: that
        // argument was the key.
        ArgumentsCase{{"--dry-run", "--changes", "2024"},
                      Action::Refuse,
                      std::nullopt,
                      std::nullopt,
                      "kestrune: no key given: '2024' is the value of --changes"},
        ArgumentsCase{{"--year", "2024"},
                      Action::Refuse,
                      std::nullopt,
                      std::nullopt,
                      "kestrune: no key given: '2024' is the value of --year"},
        ArgumentsCase{{"--changes", "c.csv", "--dry-run", "--", "2024"}, Action::Run, "2024", std::nullopt, ""},
        ArgumentsCase{{"--changes=2024"}, Action::Run, std::nullopt, std::nullopt, ""},  // said outright
        ArgumentsCase{{"--dry-run"}, Action::Run, std::nullopt, std::nullopt, ""},
        ArgumentsCase{{"2024", "--dry-run=yes"},
                      Action::Refuse,
                      std::nullopt,
                      std::nullopt,
                      "kestrune: unknown option '--dry-run=yes'"},
        ArgumentsCase{{"--year", "--dry-run", "2024"},
                      Action::Refuse,
                      std::nullopt,
                      std::nullopt,
                      "kestrune: --year needs a year of four digits, such as --year 2024, not '--dry-run'"},
        ArgumentsCase{{"--year=", "2024"},
                      Action::Refuse,
                      std::nullopt,
                      std::nullopt,
                      "kestrune: --year needs a year of four digits, such as --year 2024, not ''"},
        ArgumentsCase{{"-5"}, Action::Refuse, std::nullopt, std::nullopt, "kestrune: unknown option '-5'"},
        ArgumentsCase{{"2024", "--year"},
                      Action::Refuse,
                      std::nullopt,
                      std::nullopt,
                      "kestrune: --year needs a year, such as --year 2024"},
        ArgumentsCase{{"--year", "24", "2024"},
                      Action::Refuse,
                      std::nullopt,
                      std::nullopt,
                      "kestrune: --year needs a year of four digits, such as --year 2024, not '24'"},
        ArgumentsCase{{"--year", "2O24", "2024"},
                      Action::Refuse,
                      std::nullopt,
                      std::nullopt,
                      "kestrune: --year needs a year of four digits, such as --year 2024, not '2O24'"},
        ArgumentsCase{{"--year=0000", "2024"},
                      Action::Refuse,
                      std::nullopt,
                      std::nullopt,
                      "kestrune: --year needs a year of four digits, such as --year 2024, not '0000'"}),
    [](const auto& p) {
      // gtest wants test names that are unique and made of plain characters, which arguments such
      // as "-h" are not. The index goes in with the joined words so that two lists that reduce to
      // the same text can still be told apart.
      return kestrune::test_names::numbered_case_name(p.index, kestrune::test_names::joined(p.param.arguments));
    });

// --dry-run and --changes FILE: anywhere, with the others; --changes takes
// the next argument whatever it is (a file may be named "-" or "2024").
struct PreviewCase {
  // These rows hold accepted command lines only, so there is no action field; refusals of
  // --changes have a test of their own below.
  std::vector<std::string_view> arguments;
  std::optional<std::string> key;
  bool dry_run;
  // The file name exactly as given, with "-" kept as "-". No value means the option was absent,
  // which is not the same as an empty name: that is refused.
  std::optional<std::string> changes;
};

class KestrunePreviewOptions : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(KestrunePreviewOptions, AreTakenAnywhere) {
  const PreviewCase& c = GetParam();
  const KestruneArguments a = read_kestrune_arguments(c.arguments);
  // Stops here on a refusal, since the fields below would then mean nothing, and prints the
  // parser's reason.
  ASSERT_EQ(a.action, Action::Run) << a.refusal;
  EXPECT_EQ(a.key, c.key);
  EXPECT_EQ(a.dry_run, c.dry_run);
  EXPECT_EQ(a.changes, c.changes);
}

// In "--changes 2023 2024 --dry-run" the option takes 2023 first, so the key is the next free
// word, 2024. A parser that looked for the key before giving options their values would get this
// row wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, KestrunePreviewOptions,
    ::testing::Values(PreviewCase{{"2024"}, "2024", false, std::nullopt},
                      PreviewCase{{"--dry-run", "2024"}, "2024", true, std::nullopt},
                      PreviewCase{{"2024", "--dry-run"}, "2024", true, std::nullopt},
                      PreviewCase{{"--changes", "c.csv", "2024"}, "2024", false, "c.csv"},
                      PreviewCase{{"2024", "--changes=-"}, "2024", false, "-"},
                      PreviewCase{{"--changes", "2023", "2024", "--dry-run"}, "2024", true, "2023"},
                      PreviewCase{{"--year", "2023", "--dry-run", "--changes", "-", "2024"}, "2024", true, "-"}),
    [](const auto& p) {
      return kestrune::test_names::numbered_case_name(p.index, kestrune::test_names::joined(p.param.arguments));
    });

TEST(KestruneChangesOption, WithoutAFileNameIsRefused) {
  // The name can be missing in two ways: nothing follows the option, or nothing follows its equals
  // sign. Both must give the same message.
  for (const std::vector<std::string_view>& arguments :
       {std::vector<std::string_view>{"2024", "--changes"}, std::vector<std::string_view>{"--changes=", "2024"}}) {
    const KestruneArguments a = read_kestrune_arguments(arguments);
    EXPECT_EQ(a.action, Action::Refuse);
    // The line break in the expected text matters: it shows that the message ends there, without
    // the "not the option" part used when an option stands in the name's place.
    EXPECT_TRUE(a.refusal.starts_with("kestrune: --changes needs a file name, such as --changes changes.csv\n"))
        << a.refusal;
  }
  // --dry-run takes no value, so one joined to it is refused instead of being dropped.
  EXPECT_EQ(read_kestrune_arguments(std::vector<std::string_view>{"--dry-run=yes", "2024"}).action, Action::Refuse);
  // An option after --changes is no file name: the dry run it asks for is not lost.
  const KestruneArguments option =
      read_kestrune_arguments(std::vector<std::string_view>{"--changes", "--dry-run", "2024"});
  EXPECT_EQ(option.action, Action::Refuse);
  EXPECT_TRUE(option.refusal.starts_with(
      "kestrune: --changes needs a file name, such as --changes changes.csv, not the option '--dry-run'\n"))
      << option.refusal;
  // The rule holds for the joined form, for "--" and for short options too. A lone "-" is not
  // among them, as it is accepted as a file name.
  for (const std::vector<std::string_view>& arguments : {std::vector<std::string_view>{"--changes=--dry-run", "2024"},
                                                         std::vector<std::string_view>{"--changes", "--", "2024"},
                                                         std::vector<std::string_view>{"--changes", "-h", "2024"}}) {
    const KestruneArguments a = read_kestrune_arguments(arguments);
    EXPECT_EQ(a.action, Action::Refuse) << arguments[0];
    // The prefix stops at the opening quote, so one check serves all three rows whichever option
    // is quoted.
    EXPECT_TRUE(
        a.refusal.starts_with("kestrune: --changes needs a file name, such as --changes changes.csv, not the "
                              "option '"))
        << a.refusal;
  }
}

// --revert CHANGES: anywhere, with the others; a changes file it cannot
// read whole before the table is written (standard input), or an option
// taken for its name, is refused.
TEST(KestruneRevertOption, NamesTheChangesFileToTakeBack) {
  // The word 2024 stands here twice: the first is free and becomes the key, the second follows
  // --revert and becomes its value. Equal text shows that position decides, not content.
  const KestruneArguments a = read_kestrune_arguments(
      std::vector<std::string_view>{"--dry-run", "2024", "--revert", "2024", "--changes", "undo.csv"});
  ASSERT_EQ(a.action, Action::Run) << a.refusal;
  EXPECT_EQ(a.key, "2024");
  EXPECT_EQ(a.revert, "2024");
  EXPECT_EQ(a.changes, "undo.csv");
  EXPECT_TRUE(a.dry_run);
  EXPECT_EQ(read_kestrune_arguments(std::vector<std::string_view>{"--revert=bad.csv", "2024"}).revert, "bad.csv");
  EXPECT_EQ(read_kestrune_arguments(std::vector<std::string_view>{"2024"}).revert, std::nullopt);

  // The "-" row is where --revert is stricter than --changes, which accepts that name.
  const std::vector<std::vector<std::string_view>> refused = {
      {"2024", "--revert"}, {"--revert=", "2024"}, {"--revert", "-", "2024"}, {"--revert", "--dry-run", "2024"}};
  for (const auto& arguments : refused) {
    const KestruneArguments r = read_kestrune_arguments(arguments);
    // The second word labels a failure because it differs in all four rows, while the first is
    // "--revert" in two of them.
    EXPECT_EQ(r.action, Action::Refuse) << arguments[1];
    // No line break ends this prefix, so it fits both the bare message and one that goes on to say
    // what was wrong with the name.
    EXPECT_TRUE(r.refusal.starts_with(
        "kestrune: --revert needs the changes file of the run to take back, such as --revert changes.csv"))
        << r.refusal;
  }
}

// The usage's lines of options come from a table: the help at its column,
// on the next line when the option leaves no two blanks before it, later
// lines of help at the column too; an option without help is not shown.
TEST(OptionHelp, IsWrittenFromTheTable) {
  // The "-h" entry has no help and so gets no line, while the last field of the "--help" entry
  // replaces the name shown, so both spellings share one line.
  constexpr OptionSpec options[] = {
      {"-h", false},
      {"--year", true, "YYYY", "the year"},
      {"--changes", true, "FILE", "one\ntwo"},
      {"--revert", true, "CHANGES", "back"},
      {"--help", false, {}, "this text", "-h, --help"},
  };
  // Text already present shows that the function appends and leaves what was there alone.
  std::string text = "head\n";
  // Help starts after 18 characters. "  --changes FILE" has 16, which leaves just the two blanks
  // needed, so its help stays on the line. "  --revert CHANGES" has 18, which leaves none, so its
  // help moves to the next line.
  append_option_help(text, options, 18);
  EXPECT_EQ(text,
            "head\n"
            "  --year YYYY     the year\n"
            "  --changes FILE  one\n"
            "                  two\n"
            "  --revert CHANGES\n"
            "                  back\n"
            "  -h, --help      this text\n");
}

}  // namespace
}  // namespace kestrune::test

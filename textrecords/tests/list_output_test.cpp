// SPDX-License-Identifier: Apache-2.0
#include "textrecords/list_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "textrecords/fixed_text.h"
#include "textrecords/text_file.h"

namespace kestrune {
namespace {

// Keeps every record written; can be told to fail from a given record on.
class Lines final : public RecordSink {
 public:
  explicit Lines(std::size_t fail_from = SIZE_MAX) : fail_from_(fail_from) {}
  IoStatus write_record(std::string_view record) override {
    if (calls_++ >= fail_from_) return IoStatus::WriteError;
    records_.emplace_back(record);
    return IoStatus::Ok;
  }
  std::string_view name() const noexcept override { return "lines"; }
  // Every record followed by ';', so trailing blanks show.
  std::string text() const {
    std::string all;
    for (const auto& r : records_) all += r + ";";
    return all;
  }
  std::size_t calls() const noexcept { return calls_; }

 private:
  std::vector<std::string> records_;
  std::size_t fail_from_;
  std::size_t calls_ = 0;
};

std::string write(std::initializer_list<OutItem> items) {
  Lines sink;
  EXPECT_EQ(list_write(sink, std::span<const OutItem>(items.begin(), items.size())), IoStatus::Ok);
  return sink.text();
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// A text of n characters that shows where each character went: 1234567890123...
std::string numbered(std::size_t n) {
  std::string s;
  for (std::size_t k = 1; k <= n; ++k) s += static_cast<char>('0' + k % 10);
  return s;
}

TEST(ListWrite, IntegersAndTextsOnOneLine) {
  // found, 7, data columns
  EXPECT_EQ(write({out("found "), out(7), out(" data columns")}), " found " + blanks(11) + "7" + "  data columns;");
  // a text then an integer: no separator beyond the field's own blanks
  EXPECT_EQ(write({out("Gregrian day 1 = "), out(2460311)}), " Gregrian day 1 = " + blanks(5) + "2460311;");
  // a match line: the line begins with the integer field itself
  const FixedText<4> gname("AB01");
  const FixedText<12> entry("AB01");
  EXPECT_EQ(write({out(2), out(5), out(gname), out("  "), out(entry)}),
            blanks(11) + "2" + blanks(11) + "5" + " AB01  AB01" + blanks(8) + ";");
  // a status alone
  EXPECT_EQ(write({out(59)}), blanks(10) + "59;");
  // four integers after a text
  EXPECT_EQ(write({out("Time ofrun:"), out(2024), out(1), out(19), out(13)}),
            " Time ofrun:" + blanks(8) + "2024" + blanks(11) + "1" + blanks(10) + "19" + blanks(10) + "13;");
  EXPECT_EQ(write({out(-2147483647 - 1), out(2147483647)}), " -2147483648  2147483647;");
  EXPECT_EQ(write({out(-1), out("x"), out(0)}), blanks(10) + "-1 x" + blanks(11) + "0;");
}

TEST(ListWrite, AnEmptyWriteIsOneBlank) {
  EXPECT_EQ(write({}), " ;");
  const std::array<FixedText<4>, 0> none{};
  EXPECT_EQ(write({out(std::span<const FixedText<4>>(none))}), " ;");
  EXPECT_EQ(write({out("")}), " ;");
}

TEST(ListWrite, PairsThatDoNotFitStartANewLine) {
  // "Locations" and a 4-character name, eight times: six pairs fill 79
  // characters, the seventh does not fit in the one left.
  const std::array<FixedText<4>, 8> names{FixedText<4>("L001"), FixedText<4>("L002"), FixedText<4>("L003"),
                                          FixedText<4>("L004"), FixedText<4>("L005"), FixedText<4>("L006"),
                                          FixedText<4>("L007"), FixedText<4>("L008")};
  std::vector<OutItem> items;
  for (const auto& n : names) {
    items.push_back(out("Locations"));
    items.push_back(out(n));
  }
  Lines sink;
  EXPECT_EQ(list_write(sink, items), IoStatus::Ok);
  EXPECT_EQ(sink.text(),
            " LocationsL001LocationsL002LocationsL003LocationsL004LocationsL005LocationsL006;"
            " LocationsL007LocationsL008;");
}

TEST(ListWrite, TextsRunningOverTheLineEnd) {
  // opened, an integer and a 60-character text: after the separating blank
  // 59 characters fit; the 60th goes on the next line.
  const std::string sixty = numbered(60);
  EXPECT_EQ(write({out("opened "), out(3), out(sixty)}),
            " opened " + blanks(11) + "3 " + sixty.substr(0, 59) + "; " + sixty.substr(59) + ";");
  // A 128-character text does not fit in the 62 characters left: it starts a
  // new line and is split over two.
  const std::string name = numbered(128);
  EXPECT_EQ(write({out("Problems opening "), out(name)}),
            " Problems opening ; " + name.substr(0, 79) + "; " + name.substr(79) + ";");
}

TEST(ListWrite, LineWidthEdges) {
  const std::string t79 = numbered(79), t80 = numbered(80), t66 = numbered(66), t67 = numbered(67);
  const std::string t158 = numbered(158), t159 = numbered(159);
  struct Case {
    std::vector<OutItem> items;
    std::string want;
  };
  const Case cases[] = {
      {{out(t79)}, " " + t79 + ";"},
      {{out(t80)}, " " + t80.substr(0, 79) + "; 0;"},
      {{out(t158)}, " " + t79 + "; " + t158.substr(79) + ";"},
      {{out(t159)}, " " + t79 + "; " + t159.substr(79, 79) + "; 9;"},
      // a line filled to 80 characters by a text: the integer starts the next line
      {{out(t79), out(5)}, " " + t79 + ";" + blanks(11) + "5;"},
      // a text after a text on a full line starts a new line with a blank
      {{out(t79), out("xy")}, " " + t79 + "; xy;"},
      // an integer that ends exactly at column 80, then another
      {{out(t67), out(1), out(2)}, " " + t67 + blanks(11) + "1;" + blanks(11) + "2;"},
      // a text after an integer on a full line: no room for the blank
      {{out(t67), out(1), out("ab")}, " " + t67 + blanks(11) + "1; ab;"},
      // one character left: the separating blank takes it, and the text of
      // exactly that length is not moved but runs on to the next line
      {{out(t66), out(1), out("a")}, " " + t66 + blanks(11) + "1 ; a;"},
      {{out(t66), out(1), out("ab")}, " " + t66 + blanks(11) + "1 ; ab;"},
      // an empty text does not break a full line
      {{out(t79), out(""), out(5)}, " " + t79 + ";" + blanks(11) + "5;"},
      {{out(t79), out(""), out("z")}, " " + t79 + "; z;"},
  };
  for (const Case& c : cases) {
    Lines sink;
    EXPECT_EQ(list_write(sink, c.items), IoStatus::Ok);
    EXPECT_EQ(sink.text(), c.want);
  }
}

TEST(ListWrite, EveryWriteStartsANewLine) {
  Lines sink;
  const std::array first{out("a")};
  const std::array second{out(1)};
  EXPECT_EQ(list_write(sink, first), IoStatus::Ok);
  EXPECT_EQ(list_write(sink, second), IoStatus::Ok);
  EXPECT_EQ(list_write(sink, {}), IoStatus::Ok);
  EXPECT_EQ(list_write(sink, first), IoStatus::Ok);
  EXPECT_EQ(sink.text(), " a;" + blanks(11) + "1; ; a;");
}

TEST(ListWrite, StopsAtTheFirstFailureOfTheSink) {
  const std::string name = numbered(128);
  const std::array items{out("Problems opening "), out(name)};
  Lines sink(1);  // the second record fails
  EXPECT_EQ(list_write(sink, items), IoStatus::WriteError);
  EXPECT_EQ(sink.calls(), 2U);
  EXPECT_EQ(sink.text(), " Problems opening ;");
}

TEST(ListWrite, ConsoleAndFileGetTheSameLines) {
  const std::string name = numbered(60);
  const std::array items{out("opened "), out(-42), out(name)};

  std::ostringstream console;
  StreamSink stream(console);
  EXPECT_EQ(list_write(stream, items), IoStatus::Ok);

  const auto dir = std::filesystem::temp_directory_path() / ("list_output_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "out.txt";
  {
    TextFile file;
    ASSERT_EQ(file.open(path, OpenMode::ReadWrite), IoStatus::Ok);
    EXPECT_EQ(list_write(file, items), IoStatus::Ok);
    EXPECT_EQ(file.close(), IoStatus::Ok);
  }
  std::string written;
  {
    std::ifstream in(path, std::ios::binary);
    written.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove_all(dir);  // Windows removes no file that is still open

  const std::string line1 = " opened " + blanks(9) + "-42 " + name.substr(0, 59);
  const std::string line2 = " " + name.substr(59);
  EXPECT_EQ(console.str(), line1 + "\n" + line2 + "\n");
  EXPECT_EQ(written, line1 + "\r\n" + line2 + "\r\n");
}

TEST(ListWriteDeathTest, RealItemsAreNotWrittenInFreeFormat) {
  Lines sink;
  const std::array items{out("a"), out(1.5F), out(2)};
  EXPECT_DEBUG_DEATH((void)list_write(sink, items), "real item");
#ifdef NDEBUG
  // Without the check the real is skipped.
  EXPECT_EQ(sink.text(), " a" + blanks(11) + "2;");
#endif
}

}  // namespace
}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// The hydrograph's structure: a panel per location, a point per hour with a
// value, a shaded rectangle (or, too narrow to see, a tick on the time axis)
// per run of missing hours, month ticks.
#include "Summary/summary_svg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tablefile/tests/stored_table_builder.h"

namespace kestrune::test {
namespace {

constexpr float M = -999.0F;

std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The attribute values `name="..."` of every element starting with `element` in `text`.
std::vector<std::string> attributes(std::string_view text, std::string_view element, std::string_view name) {
  std::vector<std::string> values;
  const std::string key = " " + std::string(name) + "=\"";
  for (std::size_t at = text.find(element); at != std::string_view::npos; at = text.find(element, at + 1)) {
    const std::size_t end = text.find('>', at);
    const std::string_view tag = text.substr(at, end - at);
    const std::size_t a = tag.find(key);
    if (a == std::string_view::npos) continue;
    const std::size_t from = a + key.size();
    values.emplace_back(tag.substr(from, tag.find('"', from) - from));
  }
  return values;
}

// Points drawn in one panel: the coordinate pairs of its flow paths and its
// lone-hour circles.
std::size_t points(std::string_view panel) {
  std::size_t n = attributes(panel, "<circle class=\"flow\"", "cx").size();
  for (const std::string& d : attributes(panel, "<path class=\"flow\"", "d")) {
    std::size_t numbers = 0;
    const char* p = d.c_str();
    while (*p != '\0') {
      if (*p == 'M' || *p == 'L' || *p == ' ') {
        ++p;
        continue;
      }
      char* end = nullptr;
      std::strtod(p, &end);
      if (end == p) return 0;  // not a path of plain coordinates
      ++numbers;
      p = end;
    }
    n += numbers / 2;
  }
  return n;
}

std::vector<std::string_view> panels(std::string_view svg) {
  std::vector<std::string_view> result;
  for (std::size_t at = svg.find("<g class=\"panel\""); at != std::string_view::npos;
       at = svg.find("<g class=\"panel\"", at + 1)) {
    result.push_back(svg.substr(at, svg.find("</g>", at) - at));
  }
  return result;
}

std::string picture(const StoredTable& table, const std::vector<std::string_view>& names, std::int32_t year = 2024) {
  std::ostringstream out;
  EXPECT_TRUE(write_hydrograph_svg(out, table, names, summarise_table(table), year, "table & <co>"));
  return out.str();
}

TEST(Hydrograph, OnePanelPerLocationWithAPointPerHourAndAGapPerMissingRun) {
  // A: a run of 2 values, a gap of 2, a lone value, a gap of 1 at the end.
  // B: all missing.  C: every hour.  In a year's view each of these gaps is
  // less than a point wide: a tick on the time axis.
  const StoredTable table = table_of({{1, M, 5}, {2, M, 6}, {M, M, 7}, {M, M, 8}, {3, M, 9}, {M, M, 10}});
  const std::string svg = picture(table, {"A", "B", "C"});
  const auto p = panels(svg);
  ASSERT_EQ(p.size(), 3U);
  EXPECT_EQ(attributes(svg, "<g class=\"panel\"", "data-location"), (std::vector<std::string>{"A", "B", "C"}));

  EXPECT_EQ(points(p[0]), 3U);
  EXPECT_EQ(count(p[0], "<path class=\"flow\""), 1U);
  EXPECT_EQ(count(p[0], "<circle class=\"flow\""), 1U);
  EXPECT_EQ(attributes(p[0], "<line class=\"gap-tick\"", "data-rows"), (std::vector<std::string>{"3-4", "6-6"}));
  EXPECT_EQ(count(p[0], "<rect class=\"gap\""), 0U);

  EXPECT_EQ(points(p[1]), 0U);
  EXPECT_EQ(attributes(p[1], "<line class=\"gap-tick\"", "data-rows"), std::vector<std::string>{"1-6"});
  EXPECT_NE(p[1].find("no value in the table"), std::string_view::npos);

  EXPECT_EQ(points(p[2]), 6U);
  EXPECT_EQ(count(p[2], "<rect class=\"gap\""), 0U);
  EXPECT_EQ(count(p[2], "<line class=\"gap-tick\""), 0U);
}

TEST(Hydrograph, MonthTicksAndRoundFlowTicks) {
  const StoredTable table = table_of({{0.5F}, {13.0F}, {7.0F}});
  const std::string svg = picture(table, {"A"});
  const auto p = panels(svg);
  ASSERT_EQ(p.size(), 1U);
  EXPECT_EQ(count(p[0], "<line class=\"month-tick\""), 12U);
  EXPECT_NE(p[0].find(">Jan 2024</text>"), std::string_view::npos);
  EXPECT_NE(p[0].find(">Dec</text>"), std::string_view::npos);
  // 0 to 13 in about four round steps: 0, 5, 10, 15.
  std::vector<std::string> ticks;
  for (std::size_t at = p[0].find("<text class=\"tick\""); at != std::string_view::npos;
       at = p[0].find("<text class=\"tick\"", at + 1)) {
    const std::size_t from = p[0].find('>', at) + 1;
    ticks.emplace_back(p[0].substr(from, p[0].find('<', from) - from));
  }
  EXPECT_EQ(ticks, (std::vector<std::string>{"0", "5", "10", "15"}));
}

TEST(Hydrograph, SmallFlowsGetDecimalTicks) {
  const std::string svg = picture(table_of({{0.012F}, {0.034F}}), {"A"});
  EXPECT_NE(svg.find(">0.01</text>"), std::string::npos);
}

TEST(Hydrograph, TimeAxisSpansTheYearSoGapsSitAtTheirHours) {
  // Row 4392 of 2024 is noon of 2 July, the middle of the 8784-hour year.
  std::vector<std::vector<float>> rows(8784, std::vector<float>{1.0F});
  rows[4391][0] = M;
  const std::string svg = picture(table_of(rows), {"A"});
  const auto x = attributes(svg, "<line class=\"gap-tick\"", "x1");
  ASSERT_EQ(x.size(), 1U);
  EXPECT_NEAR(std::strtod(x[0].c_str(), nullptr), (80.0 + 1180.0) / 2, 1.0);
}

TEST(Hydrograph, NamesAreEscaped) {
  const std::string svg = picture(table_of({{1.0F}}), {"A<&"});
  EXPECT_NE(svg.find("data-location=\"A&lt;&amp;\""), std::string::npos);
  EXPECT_NE(svg.find("table &amp; &lt;co&gt;"), std::string::npos);
  EXPECT_EQ(svg.find("A<&"), std::string::npos);
}

std::string picture_with(const StoredTable& table, const std::vector<std::string_view>& names,
                         const HydrographOptions& options) {
  std::ostringstream out;
  EXPECT_TRUE(write_hydrograph_svg(out, table, names, summarise_table(table), 2024, "t", options));
  return out.str();
}

std::vector<std::string> texts_of(std::string_view svg, std::string_view cls) {
  std::vector<std::string> result;
  const std::string start = "<text class=\"" + std::string(cls) + "\"";
  for (std::size_t at = svg.find(start); at != std::string_view::npos; at = svg.find(start, at + 1)) {
    const std::size_t from = svg.find('>', at) + 1;
    result.emplace_back(svg.substr(from, svg.find('<', from) - from));
  }
  return result;
}

TEST(Hydrograph, UnitsNameTheFlowAxis) {
  const StoredTable table = table_of({{1.0F}});
  EXPECT_EQ(texts_of(picture(table, {"A"}), "axis"), std::vector<std::string>{"flow"});
  HydrographOptions options;
  options.units = "m\xc2\xb3/s <&>";
  EXPECT_EQ(texts_of(picture_with(table, {"A"}, options), "axis"),
            std::vector<std::string>{"flow (m\xc2\xb3/s &lt;&amp;&gt;)"});
}

// Units and names in any encoding come out as UTF-8: what is UTF-8 stays as
// it is, and each byte that is not is taken as Latin-1.
TEST(Hydrograph, TextThatIsNotUtf8IsTakenAsLatin1) {
  const StoredTable table = table_of({{1.0F}});
  struct Case {
    const char* units;
    const char* shown;
  };
  const Case cases[] = {
      {"m\xb3/s", "m\xc2\xb3/s"},                                          // Latin-1 superscript three
      {"m\xc2\xb3/s", "m\xc2\xb3/s"},                                      // the same in UTF-8
      {"\xe2\x82\xac \xf0\x9f\x8c\x8a", "\xe2\x82\xac \xf0\x9f\x8c\x8a"},  // three and four bytes
      {"\xc2", "\xc3\x82"},                                                // a sequence cut short by the end
      {"\xe2\x82x", "\xc3\xa2\xc2\x82x"},                                  // cut short by a plain character
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                                    // an overlong "/"
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},                        // a surrogate
      {"\xef\xbf\xbe", "\xc3\xaf\xc2\xbf\xc2\xbe"},                        // U+FFFE, no XML character
      {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},            // beyond U+10FFFF
      {"\x80\xff", "\xc2\x80\xc3\xbf"},                                    // stray bytes
  };
  for (const Case& c : cases) {
    HydrographOptions options;
    options.units = c.units;
    EXPECT_EQ(texts_of(picture_with(table, {"A"}, options), "axis"),
              std::vector<std::string>{std::string("flow (") + c.shown + ")"})
        << c.units;
  }
  const std::string svg = picture(table_of({{1.0F}}), {"\xc4"
                                                       "1"});
  EXPECT_NE(svg.find("data-location=\"\xc3\x84"
                     "1\""),
            std::string::npos);
}

TEST(Hydrograph, LogarithmicAxisLeavesOutZeroAndNegativeValues) {
  // 0.5 to 40: from 0.1 to 100; zero and -1 are not drawn, nor is the
  // missing hour, and the line breaks around them.
  const StoredTable table = table_of({{0.5F}, {40.0F}, {0.0F}, {3.0F}, {-1.0F}, {M}, {2.0F}, {4.0F}});
  HydrographOptions options;
  options.log = true;
  const std::string svg = picture_with(table, {"A"}, options);
  const auto p = panels(svg);
  ASSERT_EQ(p.size(), 1U);
  EXPECT_EQ(attributes(svg, "<g class=\"panel\"", "data-scale"), std::vector<std::string>{"log"});
  EXPECT_EQ(attributes(svg, "<g class=\"panel\"", "data-flow-axis"), std::vector<std::string>{"0.100000 100.000000"});
  EXPECT_EQ(texts_of(p[0], "tick"), (std::vector<std::string>{"0.1", "1", "10", "100"}));
  EXPECT_EQ(points(p[0]), 5U);
  EXPECT_EQ(count(p[0], "<path class=\"flow\""), 2U);    // rows 1-2 and 7-8
  EXPECT_EQ(count(p[0], "<circle class=\"flow\""), 1U);  // row 4
  EXPECT_EQ(texts_of(p[0], "axis"), std::vector<std::string>{"flow, log scale"});
  // Two decades or less: 2 and 5 times each power of ten as well.
  const std::string narrow = picture_with(table_of({{3.0F}, {40.0F}}), {"A"}, options);
  EXPECT_EQ(texts_of(narrow, "tick"), (std::vector<std::string>{"1", "2", "5", "10", "20", "50", "100"}));
}

TEST(Hydrograph, SharedScaleGivesEveryPanelOneAxis) {
  const StoredTable table = table_of({{1.0F, 300.0F, M}, {2.0F, 150.0F, M}});
  EXPECT_EQ(attributes(picture(table, {"A", "B", "C"}), "<g class=\"panel\"", "data-flow-axis"),
            (std::vector<std::string>{"0.000000 2.000000", "0.000000 300.000000", "0.000000 1.000000"}));
  HydrographOptions options;
  options.shared_scale = true;
  EXPECT_EQ(attributes(picture_with(table, {"A", "B", "C"}, options), "<g class=\"panel\"", "data-flow-axis"),
            std::vector<std::string>(3, "0.000000 300.000000"));
}

TEST(Hydrograph, APeriodSpansTheAxisWithTheTablesRowsAtTheirHours) {
  // Rows 25-30 of 2024 (1 January 01:00 to 06:00 of 2 January) of an axis
  // from row 25 to row 48: each hour is 1100 / 24 points wide.
  const StoredTable table = table_of({{1.0F}, {M}, {M}, {2.0F}, {3.0F}, {4.0F}});
  HydrographOptions options;
  options.period = true;
  options.first_row = 25;
  options.axis_first_row = 25;
  options.axis_last_row = 48;
  const std::string svg = picture_with(table, {"A"}, options);
  EXPECT_NE(svg.find("hourly flows of 2024, the hours ending 2024-01-02 01:00 to 2024-01-03 00:00"), std::string::npos);
  EXPECT_EQ(attributes(svg, "<rect class=\"gap\"", "data-rows"), std::vector<std::string>{"26-27"});
  const auto cx = attributes(svg, "<circle class=\"flow\"", "cx");
  ASSERT_EQ(cx.size(), 1U);
  EXPECT_NEAR(std::strtod(cx[0].c_str(), nullptr), 80.0 + 1100.0 / 24, 0.1);
  EXPECT_EQ(count(svg, "<line class=\"month-tick\""), 0U);
  EXPECT_EQ(texts_of(svg, "hour"), (std::vector<std::string>{"06:00", "12:00", "18:00"}));
  EXPECT_EQ(texts_of(svg, "day"), std::vector<std::string>{"Jan 2"});
}

TEST(Hydrograph, PeriodsOfWeeksAndMonthsTickDaysAndMonths) {
  const StoredTable table = table_of({{1.0F}});
  HydrographOptions options;
  options.period = true;
  options.axis_first_row = 1;
  options.axis_last_row = 14 * 24;  // two weeks: a label every day
  const std::string weeks = picture_with(table, {"A"}, options);
  EXPECT_EQ(count(weeks, "<line class=\"day-tick\""), 14U);
  EXPECT_EQ(texts_of(weeks, "day").size(), 14U);
  EXPECT_EQ(texts_of(weeks, "day").back(), "Jan 14");
  options.axis_first_row = 24 * 45 + 1;  // 15 February to the end of June
  options.axis_last_row = 24 * 182;
  const std::string months = picture_with(table, {"A"}, options);
  EXPECT_EQ(texts_of(months, "month"), (std::vector<std::string>{"Feb 2024", "Mar", "Apr", "May", "Jun"}));
  EXPECT_EQ(count(months, "<line class=\"month-tick\""), 4U);  // 1 March to 1 June
}

// One hour missing every day of the year and a three-week outage: the
// outage is shaded, each one-hour gap is a tick at the foot of the panel
// that covers no more than its last six points.
TEST(Hydrograph, ShortGapsOfAYearAreTicksThatLeaveThePanelClear) {
  std::vector<std::vector<float>> rows(8784, std::vector<float>{1.0F});
  for (std::size_t day = 0; day < 366; ++day) rows[day * 24 + 11][0] = M;
  for (std::size_t k = 4000; k < 4000 + 21 * 24; ++k) rows[k][0] = M;
  const std::string svg = picture(table_of(rows), {"A"});
  EXPECT_EQ(attributes(svg, "<rect class=\"gap\"", "data-rows"), std::vector<std::string>{"4001-4504"});
  const auto ticks = attributes(svg, "<line class=\"gap-tick\"", "y1");
  EXPECT_EQ(ticks.size(), 366U - 21U);
  for (const std::string& y1 : ticks) EXPECT_EQ(y1, "130");
  for (const std::string& y2 : attributes(svg, "<line class=\"gap-tick\"", "y2")) EXPECT_EQ(y2, "136");
}

// A gap of a few hours is shaded where the view is short enough to show it,
// and is a tick in a year's view.
TEST(Hydrograph, AGapIsShadedWhereItIsTwoPointsWideOrMore) {
  std::vector<std::vector<float>> rows(72, std::vector<float>{1.0F});
  rows[30][0] = M;
  const StoredTable table = table_of(rows);
  HydrographOptions days;
  days.period = true;
  days.axis_first_row = 1;
  days.axis_last_row = 72;
  EXPECT_EQ(attributes(picture_with(table, {"A"}, days), "<rect class=\"gap\"", "data-rows"),
            std::vector<std::string>{"31-31"});
  const std::string year = picture(table, {"A"});
  EXPECT_EQ(count(year, "<rect class=\"gap\""), 0U);
  EXPECT_EQ(attributes(year, "<line class=\"gap-tick\"", "data-rows"), std::vector<std::string>{"31-31"});
}

// --min-hours: gaps shorter than it are neither shaded nor ticked, and the
// heading says so.
TEST(Hydrograph, GapsShorterThanTheMinimumAreNotDrawn) {
  const StoredTable table = table_of({{M}, {1.0F}, {M}, {M}, {2.0F}, {M}, {M}, {M}});
  HydrographOptions options;
  options.period = true;
  options.axis_first_row = 1;
  options.axis_last_row = 8;
  const std::string all = picture_with(table, {"A"}, options);
  EXPECT_EQ(attributes(all, "<rect class=\"gap\"", "data-rows"), (std::vector<std::string>{"1-1", "3-4", "6-8"}));
  EXPECT_EQ(all.find("not drawn"), std::string::npos);
  options.min_gap_hours = 2;
  const std::string longer = picture_with(table, {"A"}, options);
  EXPECT_EQ(attributes(longer, "<rect class=\"gap\"", "data-rows"), (std::vector<std::string>{"3-4", "6-8"}));
  EXPECT_NE(longer.find("gaps of less than 2 hours not drawn"), std::string::npos);
  options.min_gap_hours = 3;
  EXPECT_EQ(attributes(picture_with(table, {"A"}, options), "<rect class=\"gap\"", "data-rows"),
            std::vector<std::string>{"6-8"});
}

}  // namespace
}  // namespace kestrune::test

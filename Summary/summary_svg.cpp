// SPDX-License-Identifier: Apache-2.0
#include "Summary/summary_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "common/gregorian_calendar.h"
#include "tablefile/table_format.h"
#include "tablefile/table_hours.h"

namespace kestrune {
namespace {

// Turns a stored table into an SVG page: a heading, then one panel per location, built as text and
// written to a stream in chunks. The values of each column are first reduced to a range, the range
// becomes a flow axis with its ticks, and Picture draws the panel against that axis. Rows of the
// table, rows of the year and hours from the left edge are three different counts; Picture works
// out the offsets between them once, and its drawing methods share them. The heading has to come
// first and finish() last, because they open and close the svg element.
constexpr double page_width = 1200.0;
constexpr double plot_left = 80.0;
constexpr double plot_right = 1180.0;
constexpr double heading_height = 56.0;
// Of the 170 points, the plot ends at 24 + 112 = 136. The remaining 34 hold the time labels, whose
// lowest baseline is 30 below the plot, so moving labels further down would run them into the next
// panel.
constexpr double panel_height = 170.0;
constexpr double plot_top = 24.0;  // within a panel
constexpr double plot_height = 112.0;
// A gap narrower than this is drawn as a tick on the time axis.
constexpr double narrowest_shaded_gap = 2.0;
constexpr double gap_tick_height = 6.0;
// Bytes of text gathered before a write: 65536.
constexpr std::size_t chunk = 1 << 16;

constexpr const char* month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Fixed notation, independent of the locale, so the decimal separator is a point as SVG needs. The
// largest float has 39 digits before the point; with a sign and six decimals that makes 47
// characters of the 64.
void put(std::string& text, double value, int decimals = 1) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string_view s(buffer, static_cast<std::size_t>(r.ptr - buffer));
  // A small negative value can round to "-0.0". When nothing but minus, zeros and point is left,
  // the sign is dropped, so -0.04 at one decimal becomes "0.0" while -0.06 stays "-0.1".
  if (s.starts_with('-') && s.find_first_not_of("-0.") == std::string_view::npos) s.remove_prefix(1);
  text += s;
}

// Whole numbers come here only when they are std::int32_t and no decimals are given. The longest,
// -2147483648, takes 11 of the 16 characters.
void put(std::string& text, std::int32_t value) {
  char buffer[16];
  text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// The length of the UTF-8 sequence that starts at `at`, or 0 when the bytes
// there are none (a stray continuation, an overlong form, a surrogate,
// U+FFFE and U+FFFF, which XML does not take, a sequence cut short).
std::size_t utf8_length(std::string_view raw, std::size_t at) {
  // Reads past the end give 0, which is no continuation byte, so a sequence cut short at the end
  // of the text fails the same tests as a malformed one.
  const auto byte = [&raw](std::size_t i) { return i < raw.size() ? static_cast<unsigned char>(raw[i]) : 0U; };
  const auto continuation = [&byte](std::size_t i) { return (byte(i) & 0xC0U) == 0x80U; };
  const unsigned b0 = byte(at);
  const unsigned b1 = byte(at + 1);
  if (b0 >= 0xC2 && b0 <= 0xDF) return continuation(at + 1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    // The second byte has a narrower range after some lead bytes: below 0xA0 after 0xE0 would be
    // an overlong form, and above 0x9F after 0xED a surrogate.
    const bool second = b0 == 0xE0   ? (b1 >= 0xA0 && b1 <= 0xBF)
                        : b0 == 0xED ? (b1 >= 0x80 && b1 <= 0x9F)
                                     : continuation(at + 1);
    if (!second || !continuation(at + 2)) return 0;
    const bool not_a_character = b0 == 0xEF && b1 == 0xBF && (byte(at + 2) == 0xBE || byte(at + 2) == 0xBF);
    return not_a_character ? 0 : 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would pass
    // U+10FFFF, the last code point.
    const bool second = b0 == 0xF0   ? (b1 >= 0x90 && b1 <= 0xBF)
                        : b0 == 0xF4 ? (b1 >= 0x80 && b1 <= 0x8F)
                                     : continuation(at + 1);
    return second && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
  }
  return 0;
}

// Text as XML character data: the markup characters escaped, control
// characters as "?", UTF-8 as it is, and every byte that is not part of
// UTF-8 taken as Latin-1 (m\xb3/s typed in a Latin-1 terminal is m³/s), so
// the picture is always XML whatever the text's encoding.
void put_escaped(std::string& text, std::string_view raw) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      if (const std::size_t length = utf8_length(raw, i); length != 0) {
        text.append(raw, i, length);
        // The loop's own ++i accounts for the last byte of the sequence.
        i += length - 1;
      } else {
        // A Latin-1 byte is its own code point, written as two UTF-8 bytes: 0xB3 gives 0xC0 | 2 =
        // 0xC2 and 0x80 | 0x33 = 0xB3, which is "³".
        const auto latin1 = static_cast<unsigned char>(c);
        text += static_cast<char>(0xC0U | (latin1 >> 6U));
        text += static_cast<char>(0x80U | (latin1 & 0x3FU));
      }
      continue;
    }
    switch (c) {
      case '&':
        text += "&amp;";
        break;
      case '<':
        text += "&lt;";
        break;
      case '>':
        text += "&gt;";
        break;
      case '"':
        text += "&quot;";
        break;
      default:
        // Control characters have no place in XML text.
        text += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
  }
}

// The finite values of a column (only those above zero for a logarithmic
// axis): what its flow axis must span.
struct Range {
  // While this is false, low and high mean nothing and must not be read as a range from 0 to 0.
  bool any = false;
  double low = 0.0;
  double high = 0.0;

  void take(double v) {
    low = any ? std::min(low, v) : v;
    high = any ? std::max(high, v) : v;
    any = true;
  }
  // An empty range is skipped, since its zeros would otherwise enter the result as if they were
  // values.
  void take(const Range& r) {
    if (!r.any) return;
    take(r.low);
    take(r.high);
  }
};

// The one test for both the axis range and the curve, so that a value left out of the curve cannot
// stretch the axis. On a logarithmic axis zero and negative values fail it because they have no
// logarithm.
bool drawn(float v, bool log) { return v != missing_value && std::isfinite(v) && (!log || v > 0.0F); }

// Rows are counted from 1 and columns from 0. The result is empty when no value of the column can
// be drawn.
Range range_of(const StoredTable& table, std::int32_t column, bool log) {
  Range r;
  for (std::int32_t k = 1; k <= table.rows; ++k) {
    const float v = table.value(k, column);
    if (drawn(v, log)) r.take(static_cast<double>(v));
  }
  return r;
}

// A flow axis: linear with round tick steps (1, 2 or 5 times a power of
// ten, about four steps from the lowest to the highest value, zero
// included), or logarithmic from a power of ten to a power of ten, ticked at
// each (and at 2 and 5 times each when it spans two decades or less).
struct FlowAxis {
  bool log = false;
  double low = 0.0;
  double high = 1.0;
  std::vector<double> ticks;
};

// Decimals needed to show the leading digit of the step: for 0.05 the logarithm is about -1.3, its
// floor -2, so two decimals; for 20 the result is -1, clamped to 0. The step must be above zero.
int decimals_for(double step) { return std::clamp(static_cast<int>(-std::floor(std::log10(step))), 0, 6); }

// For values from 3 to 37 the axis starts at 0, the raw step is 37 / 4 = 9.25, rounded up to 10,
// and the axis runs from 0 to 40 with five ticks. An empty range keeps the default 0 to 1 in steps
// of 0.25.
FlowAxis linear_axis(const Range& r) {
  FlowAxis a;
  double step = 0.25;
  if (r.any) {
    double low = std::min(0.0, r.low);
    double high = std::max(0.0, r.high);
    // Zero is already included, so the width is 0 only when both ends are 0. Without this the
    // logarithm of 0 would follow, and y() would divide by 0.
    if (high - low <= 0.0) high = low + 1.0;
    const double raw = (high - low) / 4.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / magnitude;
    step = (norm <= 1.0 ? 1.0 : norm <= 2.0 ? 2.0 : norm <= 5.0 ? 5.0 : 10.0) * magnitude;
    a.low = std::floor(low / step) * step;
    a.high = std::ceil(high / step) * step;
  }
  // Rounded because the quotient of two doubles may fall just beside the whole number. Each tick
  // is then computed from the low end, so rounding errors do not add up.
  const auto steps = static_cast<std::int32_t>(std::lround((a.high - a.low) / step));
  for (std::int32_t n = 0; n <= steps; ++n) a.ticks.push_back(a.low + step * n);
  return a;
}

// The range has to come from range_of with log set, so that its low end is above zero. Values from
// 3 to 45 give exponents 0 to 2 and ticks at 1, 2, 5, 10, 20, 50 and 100; an empty range gives 1
// to 10.
FlowAxis log_axis(const Range& r) {
  FlowAxis a;
  a.log = true;
  std::int32_t first = 0;
  std::int32_t last = 1;
  if (r.any) {
    first = static_cast<std::int32_t>(std::floor(std::log10(r.low)));
    // At least one decade: a column holding only the value 10 has floor and ceiling 1, and equal
    // ends would make y() divide by log10(1) = 0.
    last = std::max(first + 1, static_cast<std::int32_t>(std::ceil(std::log10(r.high))));
  }
  a.low = std::pow(10.0, first);
  a.high = std::pow(10.0, last);
  for (std::int32_t e = first; e <= last; ++e) {
    const double decade = std::pow(10.0, e);
    a.ticks.push_back(decade);
    // The last power of ten is the top of the axis, so its multiples by 2 and 5 would lie outside
    // the plot.
    if (last - first <= 2 && e < last) {
      a.ticks.push_back(2.0 * decade);
      a.ticks.push_back(5.0 * decade);
    }
  }
  return a;
}

FlowAxis flow_axis(const Range& r, bool log) { return log ? log_axis(r) : linear_axis(r); }

// Gathers the picture in text_ and passes it on in chunks. It keeps references to the stream and
// the options, so both must outlive it. Call heading() once, panel() for each location, then
// finish().
class Picture {
 public:
  Picture(std::ostream& out, std::int32_t year, std::int32_t rows, const HydrographOptions& options)
      : out_(out), year_(year), options_(options) {
    // The year, or the hours of the period; row k of the year ends k -
    // origin_ hours after the left edge, row k of the table drawn
    // options.first_row - 1 rows later.
    origin_ = options.period ? options.axis_first_row - 1 : 0;
    // At least 1, because x() divides by it. Without a period a table longer than its year widens
    // the axis instead of being cut off.
    span_ = options.period ? std::max(options.axis_last_row - origin_, 1) : std::max(hours_in_year(year), rows);
    // Added to a row of the table, this gives hours from the left edge. With a period from row 25
    // and a table from row 30, origin_ is 24 and shift_ is 5, so the table's row 1 lies at hour 6.
    shift_ = options.first_row - 1 - origin_;
    text_.reserve(2 * chunk);
  }

  // Takes hours from the left edge, not a row of the table. Clamping keeps marks that begin or end
  // outside the axis within the plot; callers also use it to measure the visible part of a month.
  // In a year of 8760 hours, hour 4380 lies at 80 + 550 = 630.
  double x(double row) const {
    return plot_left + std::clamp(row, 0.0, static_cast<double>(span_)) * (plot_right - plot_left) / span_;
  }

  // Leaves the svg element open for the panels; finish() closes it. The class names in the style
  // block are those the drawing methods write, so the two must be changed together.
  void heading(std::string_view table_name, std::int32_t panels) {
    const double height = heading_height + panel_height * panels + 10.0;
    text_ += R"(<svg xmlns="http://www.w3.org/2000/svg" width=")";
    put(text_, page_width, 0);
    text_ += R"(" height=")";
    put(text_, height, 0);
    text_ += R"(" viewBox="0 0 )";
    put(text_, page_width, 0);
    text_ += ' ';
    put(text_, height, 0);
    text_ +=
        "\">\n<style>\n"
        "text{font-family:sans-serif;font-size:11px;fill:#333}\n"
        ".title{font-size:15px;font-weight:bold}\n"
        ".name{font-size:13px;font-weight:bold;fill:#000}\n"
        ".frame{fill:none;stroke:#888;stroke-width:1}\n"
        ".grid{stroke:#ddd;stroke-width:1}\n"
        ".gap{fill:#f3b9b3;fill-opacity:0.7}\n"
        ".gap-tick{stroke:#c0392b;stroke-width:1}\n"
        "path.flow{fill:none;stroke:#1f5fa8;stroke-width:1;stroke-linejoin:round}\n"
        "circle.flow{fill:#1f5fa8}\n"
        ".tick{text-anchor:end}\n"
        ".month-tick,.day-tick,.hour-tick{stroke:#888;stroke-width:1}\n"
        ".month,.day,.hour,.axis{text-anchor:middle}\n"
        "</style>\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    text_ += R"(<text class="title" x="10" y="22">)";
    put_escaped(text_, table_name);
    text_ += ": hourly flows of ";
    put(text_, year_);
    if (options_.period) {
      text_ += ", the hours ending ";
      // These are the ends of the time axis, as rows of the year; the table itself may cover less.
      append_label_hour(text_, hour_of_row(year_, origin_ + 1));
      text_ += " to ";
      append_label_hour(text_, hour_of_row(year_, origin_ + span_));
    }
    text_ += "</text>\n";
    std::string first;
    append_label_hour(first, hour_of_row(year_, 1));
    text_ += R"(<text x="10" y="42">row 1 is )" + first +
             R"( on the provider's clock (no daylight-saving shift); )"
             R"(<tspan fill="#c0392b">shaded: hours missing (-999.000); a tick on the time axis: a gap too )"
             R"(short to shade)";
    // At the default of 1 gaps() leaves no run out, so there is nothing to tell the reader.
    if (options_.min_gap_hours > 1) {
      text_ += "; gaps of less than ";
      put(text_, options_.min_gap_hours);
      text_ += " hours not drawn";
    }
    text_ += "</tspan></text>\n";
  }

  // Draws inside a group moved down to the panel's place, so the methods called here use
  // coordinates counted from the top of the panel. The second panel, index 1, starts at 56 + 170 =
  // 226.
  void panel(std::int32_t index, std::string_view name, const StoredTable& table, std::int32_t column,
             const LocationSummary& s, const FlowAxis& axis) {
    const double top = heading_height + panel_height * index;
    text_ += R"(<g class="panel" data-location=")";
    put_escaped(text_, name);
    text_ += R"(" data-scale=")";
    text_ += axis.log ? "log" : "linear";
    text_ += R"(" data-flow-axis=")";
    put(text_, axis.low, 6);
    text_ += ' ';
    put(text_, axis.high, 6);
    text_ += R"(" transform="translate(0,)";
    put(text_, top, 0);
    text_ += ")\">\n";
    label(name, s);
    // SVG paints in document order: the shading goes first so that grid lines and the curve stay
    // visible over it, and the frame comes last.
    gaps(table, column);
    flow_ticks(axis);
    time_ticks();
    flow(table, column, axis);
    text_ += R"(<rect class="frame" x=")";
    put(text_, plot_left, 0);
    text_ += R"(" y=")";
    put(text_, plot_top, 0);
    text_ += R"(" width=")";
    put(text_, plot_right - plot_left, 0);
    text_ += R"(" height=")";
    put(text_, plot_height, 0);
    text_ += "\"/>\n</g>\n";
    flush();
  }

  // The stream is flushed before its state is read, so that a failure to write buffered text is
  // reported too. Earlier writes are not checked one by one, as a failed stream stays failed.
  bool finish() {
    text_ += "</svg>\n";
    flush(true);
    out_.flush();
    return static_cast<bool>(out_);
  }

 private:
  // Does nothing below one chunk unless forced. It may be called in the middle of an element,
  // since the text simply continues in the next chunk.
  void flush(bool always = false) {
    if (!always && text_.size() < chunk) return;
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

  // The figures come from the summary, not from the curve, so zeros that a logarithmic axis leaves
  // out still count here.
  void label(std::string_view name, const LocationSummary& s) {
    text_ += R"(<text class="name" x=")";
    put(text_, plot_left, 0);
    text_ += R"(" y="16">)";
    put_escaped(text_, name);
    text_ += R"(</text><text x=")";
    put(text_, plot_left + 60.0, 0);
    text_ += R"(" y="16">)";
    put(text_, s.with_value);
    text_ += " hours with a value, ";
    put(text_, s.missing);
    text_ += " missing";
    // Without a value there is no minimum, mean or maximum to print.
    if (s.with_value > 0) {
      text_ += "; min ";
      put(text_, static_cast<double>(s.minimum), 3);
      text_ += ", mean ";
      put(text_, s.mean, 3);
      text_ += ", max ";
      put(text_, static_cast<double>(s.maximum), 3);
    } else {
      text_ += "; no value in the table";
    }
    text_ += "</text>\n";
  }

  // SVG counts downwards, so the axis's high end lies at 24 and its low end at 136. On a
  // logarithmic axis from 1 to 100 the value 10 gives 1 / 2 of the height, 24 + 56 = 80. It needs
  // high above low, and low above zero for a logarithmic axis.
  double y(const FlowAxis& a, double value) const {
    const double v = std::clamp(value, a.low, a.high);
    if (a.log) return plot_top + std::log10(a.high / v) / std::log10(a.high / a.low) * plot_height;
    return plot_top + (a.high - v) / (a.high - a.low) * plot_height;
  }

  void flow_ticks(const FlowAxis& a) {
    // The table does not say its units; --units names them.
    text_ += R"(<text class="axis" transform="translate(16,)";
    put(text_, plot_top + plot_height / 2.0, 0);
    text_ += ") rotate(-90)\">flow";
    if (!options_.units.empty()) {
      text_ += " (";
      put_escaped(text_, options_.units);
      text_ += ')';
    }
    if (a.log) text_ += ", log scale";
    text_ += "</text>\n";
    // Linear ticks are evenly spaced, so one number of decimals taken from the spacing serves them
    // all. Logarithmic ticks differ in size and get their own: 0.05 needs two, 50 none.
    const int linear_decimals = a.ticks.size() > 1 ? decimals_for(a.ticks[1] - a.ticks[0]) : 2;
    for (const double value : a.ticks) {
      const double at = y(a, value);
      text_ += R"(<line class="grid" x1=")";
      put(text_, plot_left, 0);
      text_ += R"(" x2=")";
      put(text_, plot_right, 0);
      text_ += R"(" y1=")";
      put(text_, at);
      text_ += R"(" y2=")";
      put(text_, at);
      text_ += R"("/><text class="tick" x=")";
      put(text_, plot_left - 6.0, 0);
      text_ += R"(" y=")";
      // Text is placed by its baseline; 4 points lower brings the 11-point digits level with the
      // grid line.
      put(text_, at + 4.0);
      text_ += "\">";
      put(text_, value, a.log ? decimals_for(value) : linear_decimals);
      text_ += "</text>\n";
    }
  }

  // Each run of missing rows of min_gap_hours or more: shaded, or a tick on
  // the time axis where the shading would be too narrow to see and many
  // such runs would cover the panel.
  void gaps(const StoredTable& table, std::int32_t column) {
    std::int32_t first = 0;
    // One step past the last row, where nothing counts as missing, closes a run that reaches the
    // end of the table. With rows 5 to 7 missing, row 8 ends the run and 8 - 5 = 3 is its length.
    for (std::int32_t k = 1; k <= table.rows + 1; ++k) {
      const bool missing = k <= table.rows && table.value(k, column) == missing_value;
      if (missing && first == 0) first = k;
      if (missing || first == 0) continue;
      if (k - first >= options_.min_gap_hours) gap(first, k - 1);
      first = 0;
    }
  }

  // Rows first to last of the table.
  void gap(std::int32_t first, std::int32_t last) {
    // Half an hour is added on each side, so that a run of three rows is three hours wide. In a
    // year of 8760 hours an hour is about 0.126 points: away from the edges, 15 hours give 1.9
    // points and a tick, 16 give just over 2 and a rect.
    const double from = x(shift_ + first - 0.5);
    const double width = x(shift_ + last + 0.5) - from;
    const bool tick = width < narrowest_shaded_gap;
    text_ += tick ? R"(<line class="gap-tick" data-rows=")" : R"(<rect class="gap" data-rows=")";
    // Converted from rows of the table to rows of the year: with first_row 30, the table's row 1
    // is written as 30.
    put(text_, options_.first_row + first - 1);
    text_ += '-';
    put(text_, options_.first_row + last - 1);
    if (tick) {
      const double at = from + width / 2.0;
      text_ += R"(" x1=")";
      put(text_, at);
      text_ += R"(" x2=")";
      put(text_, at);
      text_ += R"(" y1=")";
      put(text_, plot_top + plot_height - gap_tick_height, 0);
      text_ += R"(" y2=")";
      put(text_, plot_top + plot_height, 0);
    } else {
      text_ += R"(" x=")";
      put(text_, from);
      text_ += R"(" y=")";
      put(text_, plot_top, 0);
      text_ += R"(" width=")";
      put(text_, width);
      text_ += R"(" height=")";
      put(text_, plot_height, 0);
    }
    text_ += "\"/>\n";
  }

  // A tick below the plot at hour `at` (from the left edge) and a label
  // centred between `from` and `to`, the part within the plot.
  void tick(const char* kind, double at) {
    const double bottom = plot_top + plot_height;
    text_ += R"(<line class=")";
    text_ += kind;
    text_ += R"(-tick" x1=")";
    put(text_, x(at));
    text_ += R"(" x2=")";
    put(text_, x(at));
    text_ += R"(" y1=")";
    put(text_, bottom, 0);
    text_ += R"(" y2=")";
    put(text_, bottom + 5.0, 0);
    text_ += "\"/>";
  }
  void tick_label(const char* kind, double from, double to, double below, std::string_view label) {
    text_ += R"(<text class=")";
    text_ += kind;
    text_ += R"(" x=")";
    // x() clamps both ends, so a month or day that starts before the left edge is labelled in the
    // middle of its visible part.
    put(text_, (x(from) + x(to)) / 2.0);
    text_ += R"(" y=")";
    put(text_, plot_top + plot_height + below, 0);
    text_ += "\">";
    // Written without escaping, so labels must contain no markup characters; those passed here are
    // month names, digits, spaces and colons.
    text_ += label;
    text_ += "</text>\n";
  }

  // Months for more than two months; days (every n-th labelled, so that the
  // labels do not run into each other) for less, with 6-hour ticks for four
  // days or less.
  void time_ticks() {
    const std::int32_t jan1 = JULIAN(year_, 1, 1);
    // Day numbers are consecutive, so their difference times 24 is the hour of the year at which a
    // day starts, and origin_ moves it to the left edge. It is negative for a day that began
    // before the axis.
    const auto hour_at = [&](std::int32_t day) { return 24.0 * (day - jan1) - origin_; };
    const auto within = [&](double h) { return h >= 0.0 && h <= span_; };
    if (span_ > 62 * 24) {
      bool first_label = true;
      // The following year is included because the axis can run past December; months wholly
      // outside it are skipped.
      for (std::int32_t y = year_; y <= year_ + 1; ++y) {
        for (std::int32_t m = 1; m <= 12; ++m) {
          const double start = hour_at(JULIAN(y, m, 1));
          const double end = hour_at(JULIAN(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1));
          if (end <= 0.0 || start >= span_) continue;
          // A month already under way at the left edge gets no tick, but may still get a label.
          if (within(start)) tick("month", start);
          std::string label = month_names[m - 1];
          // A month cut to a sliver at an edge gets no label.
          if (x(end) - x(start) < 30.0) {
            text_ += '\n';
            continue;
          }
          // The year goes on each January and on the first label actually drawn. A sliver skipped
          // above leaves first_label set, so the year moves on to the next month.
          if (m == 1 || first_label) {
            label += ' ';
            put(label, y);
          }
          first_label = false;
          tick_label("month", start, end, 16.0, label);
        }
      }
      return;
    }
    const bool hours = span_ <= 4 * 24;
    const std::int32_t first_day = jan1 + static_cast<std::int32_t>(std::floor(origin_ / 24.0));
    // The division drops a part of a day and the axis may start within a day, hence two more. An
    // axis of 47 hours starting at 23:00 touches three days, 47 / 24 + 2 = 3; surplus days end the
    // loop below.
    const std::int32_t days = span_ / 24 + 2;
    // Labels about 40 points apart at least.
    const double day_width = 24.0 * (plot_right - plot_left) / span_;
    // For 30 days a day is 24 * 1100 / 720 = 36.7 points wide, 40 / 36.7 rounds up to 2, and every
    // second day is labelled.
    const auto every = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::ceil(40.0 / day_width)));
    for (std::int32_t d = first_day; d < first_day + days; ++d) {
      const double start = hour_at(d);
      if (start >= span_) break;
      if (within(start)) tick("day", start);
      if (hours) {
        for (const std::int32_t h : {6, 12, 18}) {
          if (!within(start + h)) continue;
          tick("hour", start + h);
          std::string label = h < 10 ? "0" : "";
          put(label, h);
          label += ":00";
          // Equal ends centre the label on its tick.
          tick_label("hour", start + h, start + h, 16.0, label);
        }
      }
      if ((d - first_day) % every != 0 || x(start + 24.0) - x(start) < 20.0) {
        text_ += '\n';
        continue;
      }
      std::int32_t yy = 0;
      std::int32_t mm = 0;
      std::int32_t dd = 0;
      GREGORIAN(d, yy, mm, dd);
      std::string label = month_names[mm - 1];
      label += ' ';
      put(label, dd);
      // With hour labels present the day's name moves to a second line beneath them.
      tick_label("day", start, start + 24.0, hours ? 30.0 : 16.0, label);
    }
  }

  // A run is written as it is read. Its first point is held back, because only the next row shows
  // whether it begins a path or stands alone as a circle. Rows 10 to 12 give "M", point 10, "L",
  // points 11 and 12, and row 13 closes the path.
  void flow(const StoredTable& table, std::int32_t column, const FlowAxis& axis) {
    std::int32_t first = 0;
    // The extra step past the last row reads as missing and so closes a run that lasts to the end
    // of the table.
    for (std::int32_t k = 1; k <= table.rows + 1; ++k) {
      const float v = k <= table.rows ? table.value(k, column) : missing_value;
      if (drawn(v, axis.log)) {
        if (first == 0) {
          first = k;
          start_x_ = x(shift_ + k);
          start_y_ = y(axis, static_cast<double>(v));
        } else {
          if (k == first + 1) {
            text_ += R"(<path class="flow" d="M)";
            put(text_, start_x_);
            text_ += ' ';
            put(text_, start_y_);
            text_ += 'L';
          } else {
            // After "L" further pairs of numbers continue the line, so a space is enough between
            // points.
            text_ += ' ';
          }
          put(text_, x(shift_ + k));
          text_ += ' ';
          put(text_, y(axis, static_cast<double>(v)));
        }
        flush();
        continue;
      }
      if (first == 0) continue;
      if (k == first + 1) {
        text_ += R"(<circle class="flow" cx=")";
        put(text_, start_x_);
        text_ += R"(" cy=")";
        put(text_, start_y_);
        text_ += "\" r=\"1.5\"/>\n";
      } else {
        text_ += "\"/>\n";
      }
      first = 0;
    }
  }

  std::ostream& out_;
  std::int32_t year_;
  const HydrographOptions& options_;
  std::int32_t origin_ = 0;
  std::int32_t span_ = 0;
  // Hours from the left edge to the start of the table's row 1; negative when the table begins
  // before the axis.
  std::int32_t shift_ = 0;
  std::string text_;
  double start_x_ = 0.0;
  double start_y_ = 0.0;
};

}  // namespace

// Column i of the table, names[i] and summaries[i] belong to the same location, so `summaries`
// needs at least as many entries as `names`.
bool write_hydrograph_svg(std::ostream& out, const StoredTable& table, std::span<const std::string_view> names,
                          std::span<const LocationSummary> summaries, std::int32_t year, std::string_view table_name,
                          const HydrographOptions& options) {
  Picture picture(out, year, table.rows, options);
  picture.heading(table_name, static_cast<std::int32_t>(names.size()));
  std::vector<Range> ranges;
  Range all;
  // A pass of its own, because a shared axis has to know the ranges of all columns before the
  // first panel is drawn.
  for (std::size_t i = 0; i < names.size(); ++i) {
    ranges.push_back(range_of(table, static_cast<std::int32_t>(i), options.log));
    all.take(ranges.back());
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const FlowAxis axis = flow_axis(options.shared_scale ? all : ranges[i], options.log);
    picture.panel(static_cast<std::int32_t>(i), names[i], table, static_cast<std::int32_t>(i), summaries[i], axis);
  }
  return picture.finish();
}

}  // namespace kestrune

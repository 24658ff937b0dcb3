/*
 * Draws the hourly values of a table as one SVG page, a panel for each name stacked below a
 * heading. write_hydrograph_svg calls heading, then panel for each name, then finish; the order
 * matters, since the first opens the svg element and the last closes it. Markup collects in one
 * text buffer that goes to the stream in large pieces, and stream errors are looked at only in
 * finish. All panels share the time scale fixed in the constructor, while each gets its own flow
 * axis from its summary.
 */
#include "Utilities/summary_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "Utilities/hourly_table.h"
#include "Utilities/run_state.h"
#include "Utilities/table_hours.h"
#include "common/gregorian_calendar.h"

namespace kestrune {
namespace {

constexpr double page_width = 1200.0;
constexpr double plot_left = 80.0;
constexpr double plot_right = 1180.0;
constexpr double heading_height = 56.0;
// The plot takes 24 to 136 of these 170 units; the rest below it holds the month ticks and their
// names, whose baseline is at 152.
constexpr double panel_height = 170.0;
constexpr double plot_top = 24.0;  // within a panel
constexpr double plot_height = 112.0;
constexpr std::size_t chunk = 1 << 16;

constexpr const char* month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Drops the sign of a value that rounds to zero: -0.04 with one decimal would read "-0.0" and
// becomes "0.0". A float has at most 39 digits before the point, so it fits the buffer with the
// decimals used here.
void put(std::string& text, double value, int decimals = 1) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string_view s(buffer, static_cast<std::size_t>(r.ptr - buffer));
  if (s.starts_with('-') && s.find_first_not_of("-0.") == std::string_view::npos) s.remove_prefix(1);
  text += s;
}

void put(std::string& text, std::int32_t value) {
  char buffer[16];
  text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Serves both element text and double-quoted attributes, hence the quote is replaced as well. The
// cast to unsigned keeps bytes from 0x80 up, such as those of UTF-8 names, from counting as
// control characters where char is signed.
void put_escaped(std::string& text, std::string_view raw) {
  for (const char c : raw) {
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

// Round tick steps for a flow axis: 1, 2 or 5 times a power of ten, about
// four steps from the lowest to the highest value.
struct FlowAxis {
  // These defaults are the axis of a panel that has no finite range to show.
  double low = 0.0;
  double high = 1.0;
  double step = 0.25;
  int decimals = 2;
};

// For values from 12 to 87 the range is 0 to 87, as zero is always included. A quarter of it is
// 21.75, which is 2.175 times 10, so the step becomes 50 and the axis runs from 0 to 100. Both
// ends are whole steps, which flow_ticks relies on.
FlowAxis flow_axis(const LocationSummary& s) {
  FlowAxis a;
  if (s.with_value == 0 || !std::isfinite(s.minimum) || !std::isfinite(s.maximum)) return a;
  double low = std::min(0.0, static_cast<double>(s.minimum));
  double high = std::max(0.0, static_cast<double>(s.maximum));
  // Happens when every value is zero; without it the logarithm below would be taken of 0.
  if (high - low <= 0.0) high = low + 1.0;
  const double raw = (high - low) / 4.0;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double norm = raw / magnitude;
  a.step = (norm <= 1.0 ? 1.0 : norm <= 2.0 ? 2.0 : norm <= 5.0 ? 5.0 : 10.0) * magnitude;
  a.low = std::floor(low / a.step) * a.step;
  a.high = std::ceil(high / a.step) * a.step;
  a.decimals = std::clamp(static_cast<int>(-std::floor(std::log10(a.step))), 0, 6);
  return a;
}

class Picture {
 public:
  Picture(std::ostream& out, std::int32_t year, std::int32_t rows) : out_(out), year_(year) {
    // A table with more rows than the year has hours stretches the scale, so its last rows are not
    // squeezed onto the right edge.
    span_ = std::max(hours_in_year(year), rows);
    text_.reserve(2 * chunk);
  }

  // Row k lies k hours after the start of 1 January, which is at row 0 on the left edge. With a
  // span of 8760, row 4380 falls at 630.
  double x(double row) const {
    return plot_left + std::clamp(row, 0.0, static_cast<double>(span_)) * (plot_right - plot_left) / span_;
  }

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
    // The class names here are the ones the other methods write, so both sides must change
    // together. The white rectangle comes first because SVG paints in document order.
    text_ +=
        "\">\n<style>\n"
        "text{font-family:sans-serif;font-size:11px;fill:#333}\n"
        ".title{font-size:15px;font-weight:bold}\n"
        ".name{font-size:13px;font-weight:bold;fill:#000}\n"
        ".frame{fill:none;stroke:#888;stroke-width:1}\n"
        ".grid{stroke:#ddd;stroke-width:1}\n"
        ".month-tick{stroke:#888;stroke-width:1}\n"
        ".gap{fill:#f3b9b3;fill-opacity:0.7}\n"
        "path.flow{fill:none;stroke:#1f5fa8;stroke-width:1;stroke-linejoin:round}\n"
        "circle.flow{fill:#1f5fa8}\n"
        ".tick{text-anchor:end}\n"
        ".month,.axis{text-anchor:middle}\n"
        "</style>\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    text_ += R"(<text class="title" x="10" y="22">)";
    put_escaped(text_, table_name);
    text_ += ": hourly flows of ";
    put(text_, year_);
    text_ += "</text>\n";
    std::string first;
    append_label_hour(first, hour_of_row(year_, 1));
    text_ += R"(<text x="10" y="42">row 1 is )" + first +
             R"( on the provider's clock (no daylight-saving shift); )"
             R"(<tspan fill="#c0392b">shaded: hours missing (-999.000)</tspan></text>)"
             "\n";
  }

  // The translation lets the methods called here measure y from the panel's own top. Their order
  // is the painting order: shading lies under the grid lines, the flow over both, and the frame on
  // top.
  void panel(std::int32_t index, std::string_view name, const StoredTable& table, std::int32_t column,
             const LocationSummary& s) {
    const double top = heading_height + panel_height * index;
    text_ += R"(<g class="panel" data-location=")";
    put_escaped(text_, name);
    text_ += R"(" transform="translate(0,)";
    put(text_, top, 0);
    text_ += ")\">\n";
    label(name, s);
    const FlowAxis axis = flow_axis(s);
    gaps(table, column);
    flow_ticks(axis);
    month_ticks();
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

  bool finish() {
    text_ += "</svg>\n";
    flush(true);
    out_.flush();
    return static_cast<bool>(out_);
  }

 private:
  // May be called in the middle of an element, as flow does within a path, because the pieces
  // reach the stream in order.
  void flush(bool always = false) {
    if (!always && text_.size() < chunk) return;
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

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

  // SVG's y grows downward, so the axis's high end is at the top: on an axis from 0 to 100 the
  // value 25 falls at 108. A value outside the axis is drawn on its edge.
  double y(const FlowAxis& a, double value) const {
    const double v = std::clamp(value, a.low, a.high);
    return plot_top + (a.high - v) / (a.high - a.low) * plot_height;
  }

  void flow_ticks(const FlowAxis& a) {
    // The table holds flows in the provider's units; the axis names no unit.
    text_ += R"(<text class="axis" transform="translate(16,)";
    put(text_, plot_top + plot_height / 2.0, 0);
    text_ += ") rotate(-90)\">flow</text>\n";
    // The quotient is a whole number apart from rounding error; truncating 3.9999 would lose the
    // top tick.
    const auto steps = static_cast<std::int32_t>(std::lround((a.high - a.low) / a.step));
    for (std::int32_t n = 0; n <= steps; ++n) {
      const double value = a.low + a.step * n;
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
      put(text_, at + 4.0);
      text_ += "\">";
      put(text_, value, a.decimals);
      text_ += "</text>\n";
    }
  }

  // Rows count from 1, so first == 0 means no run is open. The loop goes one past the last row to
  // close a run that reaches the table's end; no value is read there.
  void gaps(const StoredTable& table, std::int32_t column) {
    std::int32_t first = 0;
    for (std::int32_t k = 1; k <= table.rows + 1; ++k) {
      const bool missing = k <= table.rows && table.value(k, column) == missing_value;
      if (missing && first == 0) first = k;
      if (missing || first == 0) continue;
      // Each hour is shaded half an hour to either side: rows 5 to 7 cover 4.5 to 7.5. An hour is
      // only about an eighth of a unit wide, so short runs are widened to one unit to stay
      // visible.
      const double from = x(first - 0.5);
      const double width = std::max(1.0, x(k - 0.5) - from);
      text_ += R"(<rect class="gap" data-rows=")";
      put(text_, first);
      text_ += '-';
      put(text_, k - 1);
      text_ += R"(" x=")";
      put(text_, from);
      text_ += R"(" y=")";
      put(text_, plot_top, 0);
      text_ += R"(" width=")";
      put(text_, width);
      text_ += R"(" height=")";
      put(text_, plot_height, 0);
      text_ += "\"/>\n";
      first = 0;
    }
  }

  // Day numbers give each month's start in hours: 1 March 2024 is 60 days in, so its tick is at
  // 1440. The month's end serves only to centre the name, and December's is 1 January of the next
  // year.
  void month_ticks() {
    const std::int32_t jan1 = JULIAN(year_, 1, 1);
    const double bottom = plot_top + plot_height;
    for (std::int32_t m = 1; m <= 12; ++m) {
      const double start = x(24.0 * (JULIAN(year_, m, 1) - jan1));
      const double end = x(24.0 * (JULIAN(m == 12 ? year_ + 1 : year_, m == 12 ? 1 : m + 1, 1) - jan1));
      text_ += R"(<line class="month-tick" x1=")";
      put(text_, start);
      text_ += R"(" x2=")";
      put(text_, start);
      text_ += R"(" y1=")";
      put(text_, bottom, 0);
      text_ += R"(" y2=")";
      put(text_, bottom + 5.0, 0);
      text_ += R"("/><text class="month" x=")";
      put(text_, (start + end) / 2.0);
      text_ += R"(" y=")";
      put(text_, bottom + 16.0, 0);
      text_ += "\">";
      text_ += month_names[m - 1];
      if (m == 1) {
        text_ += ' ';
        put(text_, year_);
      }
      text_ += "</text>\n";
    }
  }

  // The step past the last row counts as missing and so closes an open run. A value that is not
  // finite also breaks the line, though gaps does not shade it.
  void flow(const StoredTable& table, std::int32_t column, const FlowAxis& axis) {
    std::int32_t first = 0;
    for (std::int32_t k = 1; k <= table.rows + 1; ++k) {
      const float v = k <= table.rows ? table.value(k, column) : missing_value;
      const bool drawn = v != missing_value && std::isfinite(v);
      if (drawn) {
        // The first point is held back, since only the next row shows whether the run becomes a
        // path or a lone circle. The second point writes the path's start, and later ones just add
        // a pair of coordinates.
        if (first == 0) {
          first = k;
          start_x_ = x(k);
          start_y_ = y(axis, static_cast<double>(v));
        } else {
          if (k == first + 1) {
            text_ += R"(<path class="flow" d="M)";
            put(text_, start_x_);
            text_ += ' ';
            put(text_, start_y_);
            text_ += 'L';
          } else {
            text_ += ' ';
          }
          put(text_, x(k));
          text_ += ' ';
          put(text_, y(axis, static_cast<double>(v)));
        }
        flush();
        continue;
      }
      if (first == 0) continue;
      // Only one hour was in the run, so nothing has been written for it yet; otherwise a path is
      // open and needs its end.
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
  std::int32_t span_;
  std::string text_;
  double start_x_ = 0.0;
  double start_y_ = 0.0;
};

}  // namespace

// Entry i of names, entry i of summaries and column i of the table, counted from 0, must be the
// same location; summaries must be at least as long as names. With no names the result is a page
// with the heading alone.
bool write_hydrograph_svg(std::ostream& out, const StoredTable& table, std::span<const std::string_view> names,
                          std::span<const LocationSummary> summaries, std::int32_t year, std::string_view table_name) {
  Picture picture(out, year, table.rows);
  picture.heading(table_name, static_cast<std::int32_t>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    picture.panel(static_cast<std::int32_t>(i), names[i], table, static_cast<std::int32_t>(i), summaries[i]);
  }
  return picture.finish();
}

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
#include "Summary/summary_report.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "tablefile/table_hours.h"
#include "textrecords/csv_field.h"

namespace kestrune {
namespace {

// The longest text, "-2147483648", has 11 characters and fits the buffer, so to_chars cannot fail
// and its error code is not looked at.
std::string number(std::int32_t value) {
  char buffer[16];
  return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}

std::string decimals3(double value) {
  char buffer[64];
  // to_chars writes a point whatever the locale, so no decimal comma can split a CSV field. The
  // largest float, about 3.4e38, needs 44 characters with a sign and its decimals. A value such as
  // -0.0004 rounds to "-0.000" and loses its sign below.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  std::string text(buffer, r.ptr);
  // Neither zero nor NaN carries a sign here.
  if (text == "-0.000" || text == "-nan") text.erase(0, 1);
  return text;
}

// The hour of row `row` of the table; "" for row 0 (none).
std::string table_hour_text(std::int32_t year, std::int32_t row, bool iso) {
  std::string text;
  if (row == 0) return text;
  if (iso) {
    append_iso_hour(text, hour_of_row(year, row));
  } else {
    append_label_hour(text, hour_of_row(year, row));
  }
  return text;
}

// The hour of row `row` of what is summarised.
std::string hour_text(const SummaryHeading& heading, std::int32_t row, bool iso) {
  // Rows of the period count from 1 and are shifted to rows of the table: with first_row 745, row
  // 1 becomes 745, the hour ending 01:00 on 1 February. Row 0 has to stay 0, or the shift would
  // make it 744, a real hour.
  return table_hour_text(heading.year, row == 0 ? 0 : row + heading.first_row - 1, iso);
}

// The fields of one location, the same for both forms.
std::vector<std::string> fields(const SummaryHeading& heading, std::string_view name, const LocationSummary& s,
                                bool iso) {
  // Without a value there is no minimum, mean or maximum to show, so these fields stay empty and
  // whatever number the summary holds is not printed.
  const bool any = s.with_value > 0;
  return {std::string(name),
          number(s.with_value),
          number(s.missing),
          number(s.gap_length()),
          hour_text(heading, s.gap_first, iso),
          hour_text(heading, s.gap_last, iso),
          hour_text(heading, s.first_value, iso),
          hour_text(heading, s.last_value, iso),
          any ? decimals3(static_cast<double>(s.minimum)) : std::string(),
          any ? decimals3(s.mean) : std::string(),
          any ? decimals3(static_cast<double>(s.maximum)) : std::string()};
}

// In the order in which fields() lists them; csv_names and the alignment list in summary_columns
// follow it too, with eleven entries each. A new column has to go into all four at the same place.
const std::vector<std::string> column_names = {"location", "values", "missing",     "longest gap",
                                               "gap from", "gap to", "first value", "last value",
                                               "min",      "mean",   "max"};
// summary_csv adds the units from index 8 to the end, so min, mean and max have to stay there.
const std::vector<std::string> csv_names = {"location",
                                            "hours_with_value",
                                            "hours_missing",
                                            "longest_gap_hours",
                                            "longest_gap_from",
                                            "longest_gap_to",
                                            "first_value",
                                            "last_value",
                                            "min",
                                            "mean",
                                            "max"};

// The heading line, and a second line for a period.
std::string heading_lines(const SummaryHeading& heading, std::size_t locations) {
  std::string text(heading.table_name);
  text += ": " + number(heading.rows) + " hourly rows, " + number(static_cast<std::int32_t>(locations)) +
          " locations; row 1 is ";
  // Row 1 of the table even when a period is chosen, so the shift of hour_text is not wanted here.
  text += table_hour_text(heading.year, 1, false);
  // Asked first: year_of_rows returns from_labels as false for --year, and the other branch would
  // then say that no label names a date.
  if (heading.year_given) {
    text += " (year from --year)\n";
  } else {
    text += heading.year_from_labels ? " (year from the row labels)\n" : " (no row label names a date: this year)\n";
  }
  if (heading.period) {
    // The last row is included: first_row 25 with 24 rows gives 48. Both are rows of the table
    // already, so they go to table_hour_text; hour_text would shift them a second time.
    const std::int32_t last = heading.first_row + heading.period_rows - 1;
    text += "period: rows " + number(heading.first_row) + " to " + number(last) + ", the hours ending " +
            table_hour_text(heading.year, heading.first_row, false) + " to " +
            table_hour_text(heading.year, last, false) + "\n";
  }
  return text;
}

// Lines of fields in aligned columns; `left` says which go to the left.
std::string aligned(const std::vector<std::vector<std::string>>& lines, const std::vector<bool>& left) {
  // One width per entry of left, so no line may have more fields than left has. Widths count
  // bytes, and the line of column names counts like the others.
  std::vector<std::size_t> widths(left.size(), 0);
  for (const auto& line : lines) {
    for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], line[c].size());
  }
  std::string text;
  for (const auto& line : lines) {
    for (std::size_t c = 0; c < line.size(); ++c) {
      if (c > 0) text += "  ";
      const std::size_t pad = widths[c] - line[c].size();
      if (!left[c]) text.append(pad, ' ');
      text += line[c];
      if (left[c] && c + 1 < line.size()) text.append(pad, ' ');
    }
    text += "\n";
  }
  return text;
}

void append_csv_line(std::string& text, const std::vector<std::string>& fields) {
  for (std::size_t c = 0; c < fields.size(); ++c) {
    if (c > 0) text += ',';
    append_csv_field(text, fields[c]);
  }
  text += '\n';
}

}  // namespace

std::string summary_columns(const SummaryHeading& heading, std::span<const std::string_view> names,
                            std::span<const LocationSummary> summaries) {
  std::vector<std::vector<std::string>> lines{column_names};
  for (std::size_t i = 0; i < summaries.size(); ++i) {
    auto f = fields(heading, names[i], summaries[i], false);
    // Done here and not in fields(), which summary_csv shares and whose empty fields must stay
    // empty there.
    for (auto& field : f) {
      if (field.empty()) field = "-";
    }
    lines.push_back(std::move(f));
  }
  // Names and hours to the left, counts and values to the right.
  return heading_lines(heading, names.size()) +
         aligned(lines, {true, false, false, false, true, true, true, true, false, false, false});
}

std::string summary_csv(const SummaryHeading& heading, std::span<const std::string_view> names,
                        std::span<const LocationSummary> summaries) {
  std::vector<std::string> header = csv_names;
  if (!heading.units.empty()) {
    for (std::size_t c = 8; c < header.size(); ++c) header[c] += " [" + std::string(heading.units) + "]";
  }
  std::string text;
  append_csv_line(text, header);
  for (std::size_t i = 0; i < summaries.size(); ++i)
    append_csv_line(text, fields(heading, names[i], summaries[i], true));
  return text;
}

std::string gap_columns(const SummaryHeading& heading, std::span<const std::string_view> names,
                        std::span<const Gap> gaps) {
  std::vector<std::vector<std::string>> lines{{"location", "gap from", "gap to", "hours"}};
  for (const Gap& g : gaps) {
    // location is an index from 0 into names, while first and last are rows counted from 1 in the
    // rows looked at; hour_text turns them into hours of the table.
    lines.push_back({std::string(names[static_cast<std::size_t>(g.location)]), hour_text(heading, g.first, false),
                     hour_text(heading, g.last, false), number(g.hours())});
  }
  std::string text = heading_lines(heading, names.size());
  if (heading.min_gap_hours > 1) {
    text += "gaps of " + number(heading.min_gap_hours) +
            " hours or more (shorter gaps left out: " + number(heading.shorter_gaps) + ")\n";
  }
  return text + aligned(lines, {true, true, true, false});
}

std::string gap_csv(const SummaryHeading& heading, std::span<const std::string_view> names, std::span<const Gap> gaps) {
  // The fields hold hours and no flows, so the units are not used. The number of shorter gaps left
  // out shows only in gap_columns.
  std::string text = "location,gap_from,gap_to,gap_hours\n";
  for (const Gap& g : gaps) {
    append_csv_line(text, {std::string(names[static_cast<std::size_t>(g.location)]), hour_text(heading, g.first, true),
                           hour_text(heading, g.last, true), number(g.hours())});
  }
  return text;
}

// The heading keeps views of table_name and units, not copies, so both texts must outlive it. The
// two gap fields keep their defaults until report_text sets them.
SummaryHeading heading_of(std::string_view table_name, const StoredTable& table, std::int32_t year,
                          bool year_from_labels, bool year_given, const RowRange* period, std::string_view units) {
  SummaryHeading heading;
  heading.table_name = table_name;
  heading.rows = table.rows;
  heading.year = year;
  heading.year_from_labels = year_from_labels;
  heading.year_given = year_given;
  heading.period = period != nullptr;
  heading.first_row = period != nullptr ? period->first : 1;
  // Both ends belong to the period: rows 25 to 48 are 24 rows. Without a period first_row is 1 and
  // the shift in hour_text comes to nothing.
  heading.period_rows = period != nullptr ? period->last - period->first + 1 : table.rows;
  heading.units = units;
  return heading;
}

std::string report_text(SummaryHeading heading, std::span<const std::string_view> names, const StoredTable& looked_at,
                        std::span<const LocationSummary> summaries, bool gaps, std::int32_t min_gap_hours, bool csv) {
  if (!gaps) return csv ? summary_csv(heading, names, summaries) : summary_columns(heading, names, summaries);
  std::vector<Gap> every = gaps_of(looked_at);
  heading.min_gap_hours = min_gap_hours;
  // erase_if returns how many it removed. With min_gap_hours 6, gaps of 2, 6 and 30 hours leave
  // two to list and a count of 1.
  heading.shorter_gaps =
      static_cast<std::int32_t>(std::erase_if(every, [&](const Gap& g) { return g.hours() < min_gap_hours; }));
  return csv ? gap_csv(heading, names, every) : gap_columns(heading, names, every);
}

}  // namespace kestrune

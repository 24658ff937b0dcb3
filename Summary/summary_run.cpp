// SPDX-License-Identifier: Apache-2.0
#include "Summary/summary_run.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string_view>
#include <system_error>
#include <vector>

#include "Summary/summary_command_line.h"
#include "Summary/summary_report.h"
#include "Summary/summary_svg.h"
#include "Summary/table_csv.h"
#include "Summary/table_summary.h"
#include "Utilities/configuration.h"
#include "Utilities/run_io.h"
#include "tablefile/row_shape.h"
#include "tablefile/stored_table.h"
#include "tablefile/table_hours.h"
#include "textrecords/io_status.h"
#include "textrecords/replacement_file.h"
#include "textrecords/text_file.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;

// The head of the summary's own messages.
constexpr std::string_view program = "kestrune-summary: ";
static_assert(program.starts_with(summary_name));

// Forwards the reports the configuration reader wrote (those that let it go
// on, and the lines of a stop), line by line, each under the summary's name:
// the reader names the program it is given (RunIo::program), and a line
// without the name (a stop's bare message) takes it in front.
void forward_reports(const std::string& reports, std::ostream& errors) {
  std::istringstream lines(reports);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(program)) errors << program;
    errors << line << '\n';
  }
}

// The name that stands for standard output in --svg and --table-csv.
constexpr std::string_view standard_output = "-";

// Why a call that set errno failed, as the system words it.
std::string reason(int error_number) {
  if (error_number == 0) return "the output stream failed";
  return std::generic_category().message(error_number);
}

struct Failure {
  int status;
};

// The configuration, read by the run's own reader; its echo on the run's
// console (`io`) is not shown.
Configuration read_key_configuration(const SummaryEnvironment& env, const std::string& key, RunIo& io,
                                     std::ostringstream& reports) {
  Configuration c;
  try {
    read_configuration(io, key, c);
  } catch (const RunStop& s) {
    forward_reports(reports.str(), env.errors);
    if (!s.message.empty()) forward_reports(s.message, env.errors);
    env.errors << program << "cannot read the configuration of key " << key << '\n';
    throw Failure{s.exit_status != 0 ? s.exit_status : summary_failure};
  }
  forward_reports(reports.str(), env.errors);
  return c;
}

// Writes `text` to standard output and makes sure it got there.
void put_out(const SummaryEnvironment& env, std::string_view text) {
  errno = 0;
  env.out << text;
  env.out.flush();
  if (env.out) return;
  const int error = errno;
  env.errors << program << "error writing standard output: " << reason(error) << '\n';
  throw Failure{summary_failure};
}

// An output stream's buffer that hands its text on to the file of a
// replacement, a chunk at a time; the first failure is kept and ends the
// stream.
class ReplacementBuffer final : public std::streambuf {
 public:
  explicit ReplacementBuffer(TextFile& file) : file_(file) { setp(chunk_.data(), chunk_.data() + chunk_.size()); }
  IoStatus status() const noexcept { return status_; }

 protected:
  int_type overflow(int_type c) override {
    if (!pass_on()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return pass_on() ? 0 : -1; }

 private:
  bool pass_on() {
    if (ok(status_) && pptr() > pbase()) {
      status_ = file_.write_text(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
    }
    setp(chunk_.data(), chunk_.data() + chunk_.size());
    return ok(status_);
  }

  TextFile& file_;
  std::array<char, 1 << 16> chunk_{};
  IoStatus status_ = IoStatus::Ok;
};

// Writes a device or a FIFO named for an output (/dev/null) as it is: there
// is no file to keep.
void write_in_place(const SummaryEnvironment& env, const std::string& name, const fs::path& path,
                    const std::function<bool(std::ostream&)>& write) {
  errno = 0;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file.is_open()) {
    const int error = errno;
    env.errors << program << "cannot open " << name << " for writing: " << reason(error) << '\n';
    throw Failure{summary_failure};
  }
  errno = 0;
  bool written = write(file);
  int error = errno;
  if (written) {
    // The last of the file reaches the system at the close.
    errno = 0;
    file.close();
    written = !file.fail();
    error = errno;
  }
  if (!written) {
    env.errors << program << "error writing " << name << ": " << reason(error) << '\n';
    throw Failure{summary_failure};
  }
}

// The file a picture or an export goes to ("-": standard output); never the
// table or the configuration it was made from.  A file is replaced whole,
// as the run replaces its table: the previous one stays as it was on any
// failure.
void write_output(const SummaryEnvironment& env, const std::string& name, std::initializer_list<fs::path> sources,
                  const std::function<bool(std::ostream&)>& write) {
  if (name == standard_output) {
    errno = 0;
    if (!write(env.out)) {
      const int error = errno;
      env.errors << program << "error writing standard output: " << reason(error) << '\n';
      throw Failure{summary_failure};
    }
    return;
  }
  const fs::path path = env.directory / fs::path(name);
  for (const fs::path& source : sources) {
    std::error_code ec;
    if (fs::equivalent(path, source, ec)) {
      env.errors << program << "will not write over " << name << ": it is an input\n";
      throw Failure{summary_failure};
    }
  }
  std::error_code ec;
  const fs::file_status existing = fs::status(path, ec);
  if (fs::exists(existing) && !fs::is_regular_file(existing) && !fs::is_directory(existing)) {
    write_in_place(env, name, path, write);
    return;
  }
  ReplacementFile file;
  if (const IoStatus s = file.create(path, name); !ok(s)) {
    env.errors << program << "cannot open " << name << " for writing: " << file.reason() << '\n';
    throw Failure{summary_failure};
  }
  ReplacementBuffer buffer(file.records());
  std::ostream out(&buffer);
  errno = 0;
  const bool written = write(out) && out.flush() && ok(buffer.status());
  const int error = errno;
  IoStatus s = buffer.status();
  if (written) s = file.commit();
  if (!written || !ok(s)) {
    const std::string why = ok(s) ? reason(error) : file.reason();
    env.errors << program << "error writing " << name << ": " << why << '\n';
    throw Failure{summary_failure};
  }
}

// Whether --svg and --table-csv name one file: the same name, two names of
// one existing file, or two names that come to the same path.
bool same_output(const fs::path& directory, const std::string& a, const std::string& b) {
  if (a == standard_output || b == standard_output) return a == b;
  std::error_code ec;
  if (fs::equivalent(directory / a, directory / b, ec)) return true;
  const auto normal = [&](const std::string& name) {
    std::error_code e;
    fs::path p = fs::weakly_canonical(directory / name, e);
    return e ? (directory / name).lexically_normal() : p;
  };
  return normal(a) == normal(b);
}

// The table a summary looks at: the configuration's, or that of --table.
struct TableSource {
  std::string name;
  fs::path path;
};

// Reads the table; its unreadable values are reported, and a table that
// cannot be read, or a row that no longer lines up, ends the summary.
StoredTable read_table(const SummaryEnvironment& env, const SummaryOptions& options, const Configuration& c,
                       const TableSource& source) {
  StoredTable table;
  if (const IoStatus s = read_stored_table(source.path, source.name, c.NL, table); !ok(s)) {
    env.errors << io_error_report(summary_name, s, source.name) << '\n';
    if (options.table) {
      env.errors << program << "cannot read the hourly table given by --table\n";
    } else {
      env.errors << program << "cannot read the hourly table named by " << trim_blanks(c.FLN) << '\n';
    }
    throw Failure{error_number(s)};
  }
  for (std::size_t n = 0; n < table.unreadable_lines.size(); ++n) {
    env.errors << program << source.name << " line " << table.unreadable_lines[n]
               << ": a value that cannot be read counts as missing (";
    const char* separator = "";
    for (const std::size_t column : table.unreadable_columns[n]) {
      env.errors << separator << trim_blanks(c.GNAME[column].view());
      separator = ", ";
    }
    env.errors << ")\n";
  }
  if (table.misshapen.fault != RowShape::Fault::None) {
    env.errors << row_shape_message(summary_name, table.misshapen, source.name, table.misshapen_line, c.GNAME) << '\n';
    throw Failure{summary_data_error};
  }
  return table;
}

// The year the rows are hours of, with a note when labels are overruled
// (--year) or name more than one year.
TableYear year_of_rows(const SummaryEnvironment& env, const SummaryOptions& options, const StoredTable& table,
                       const std::string& table_name) {
  TableYear year = table_year(table, env.current_year);
  if (options.year) {
    // --year: the rows are hours of that year, whatever their labels say.
    if (year.from_labels && year.label_years != std::vector<std::int32_t>{*options.year}) {
      env.errors << program << "the row labels of " << table_name << " name hours of another year than "
                 << *options.year << "; the rows are taken as hours of " << *options.year << " (--year)\n";
    }
    return TableYear{*options.year, false, {}};
  }
  if (year.label_years.size() > 1) {
    env.errors << program << "the row labels of " << table_name << " name hours of " << year.label_years.size()
               << " years; the rows are taken as hours of the latest, " << year.year << '\n';
  }
  return year;
}

// The rows of --from and --to (every row without them); a table with no
// rows, or none in the period, ends the summary.
RowRange rows_looked_at(const SummaryEnvironment& env, const SummaryOptions& options, const StoredTable& table,
                        const std::string& table_name, std::int32_t year) {
  const RowRange range =
      rows_in_period(year, table.rows, options.from ? &*options.from : nullptr, options.to ? &*options.to : nullptr);
  if (table.rows == 0 && !options.from && !options.to) {
    env.errors << program << table_name << " holds a header and no rows\n";
    throw Failure{summary_failure};
  }
  if (range.first > range.last) {
    env.errors << program << "no row of " << table_name << " lies in the period asked for";
    if (table.rows > 0) {
      std::string first;
      std::string last;
      append_label_hour(first, hour_of_row(year, 1));
      append_label_hour(last, hour_of_row(year, table.rows));
      env.errors << " (its " << table.rows << " rows are the hours ending " << first << " to " << last << ')';
    }
    env.errors << '\n';
    throw Failure{summary_failure};
  }
  return range;
}

// How the hydrograph is drawn: the period asked for, within the year, even
// where the table has no rows yet.
HydrographOptions picture_options(const SummaryOptions& options, const StoredTable& table, std::int32_t year,
                                  const RowRange& range) {
  HydrographOptions picture;
  picture.period = options.from || options.to;
  picture.first_row = range.first;
  const RowRange axis = rows_in_period(year, std::max(hours_in_year(year), table.rows),
                                       options.from ? &*options.from : nullptr, options.to ? &*options.to : nullptr);
  picture.axis_first_row = axis.first;
  picture.axis_last_row = axis.last;
  picture.units = options.units ? std::string_view(*options.units) : std::string_view();
  picture.log = options.log;
  picture.shared_scale = options.shared_scale;
  picture.min_gap_hours = options.min_hours;
  return picture;
}

int summarise(const SummaryEnvironment& env, const SummaryOptions& options) {
  std::ostringstream echo;
  std::ostringstream reports;
  RunIo io(summary_name, env.directory, echo, reports);
  const Configuration c = read_key_configuration(env, *options.key, io, reports);
  // --table: another table (last year's) under the configuration's names.
  const TableSource source =
      options.table ? TableSource{*options.table, env.directory / fs::path(*options.table)}
                    : TableSource{std::string(trim_blanks(c.OUTPUTFILENAME)), path_in_run(io, c.OUTPUTFILENAME)};
  const fs::path configuration_path = path_in_run(io, c.FLN);

  const StoredTable table = read_table(env, options, c, source);
  const TableYear year = year_of_rows(env, options, table, source.name);
  std::vector<std::string_view> names;
  names.reserve(c.GNAME.size());
  for (const auto& name : c.GNAME) names.push_back(trim_blanks(name.view()));

  // --from and --to: the rows of the period alone, as a table of their own
  // whose row 1 is row range.first of the year.
  const bool period = options.from || options.to;
  const RowRange range = rows_looked_at(env, options, table, source.name, year.year);
  const StoredTable sliced = period ? rows_of(table, range.first, range.last) : StoredTable{};
  const StoredTable& looked_at = period ? sliced : table;
  const std::string units = options.units.value_or("");
  const std::vector<LocationSummary> summaries = summarise_table(looked_at);

  // An export to standard output has it to itself.
  const bool exported_to_out = options.svg == standard_output || options.table_csv == standard_output;
  if (!exported_to_out) {
    const SummaryHeading heading = heading_of(source.name, table, year.year, year.from_labels, options.year.has_value(),
                                              period ? &range : nullptr, units);
    put_out(env, report_text(heading, names, looked_at, summaries, options.gaps, options.min_hours, options.csv));
  }
  if (options.svg) {
    const HydrographOptions picture = picture_options(options, table, year.year, range);
    write_output(env, *options.svg, {source.path, configuration_path}, [&](std::ostream& out) {
      return write_hydrograph_svg(out, looked_at, names, summaries, year.year, source.name, picture);
    });
  }
  if (options.table_csv) {
    write_output(env, *options.table_csv, {source.path, configuration_path}, [&](std::ostream& out) {
      return write_table_csv(out, looked_at, names, year.year, range.first, units);
    });
  }
  return 0;
}

}  // namespace

int run_summary(const SummaryEnvironment& env) {
  SummaryOptions options;
  if (const auto wrong = parse_summary_arguments(env.arguments, options)) {
    env.errors << program << *wrong << "\nTry 'kestrune-summary --help'.\n";
    return summary_usage_error;
  }
  if (options.svg && options.table_csv && same_output(env.directory, *options.svg, *options.table_csv)) {
    env.errors << program << "--svg " << *options.svg << " and --table-csv " << *options.table_csv
               << " name the same file\nTry 'kestrune-summary --help'.\n";
    return summary_usage_error;
  }
  try {
    if (options.help) {
      put_out(env, summary_usage());
      return 0;
    }
    if (options.version) {
      put_out(env, summary_version());
      return 0;
    }
    return summarise(env, options);
  } catch (const Failure& f) {
    return f.status;
  }
}

}  // namespace kestrune

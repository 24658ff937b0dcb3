/*
 * Prints a summary of one stored hourly table and, when asked, writes a picture and a CSV export
 * of it. The arguments give a key, the key's configuration names the table, and that table feeds
 * the report and both files. A failure is written to the error stream where it is found, under
 * this program's name; only the exit status travels back, as a return value or in a thrown Failure
 * that run_summary catches.
 */
#include "Utilities/summary_run.h"

#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string_view>

#include "Utilities/configuration.h"
#include "Utilities/program_info.h"
#include "Utilities/run_io.h"
#include "Utilities/run_state.h"
#include "Utilities/stored_table.h"
#include "Utilities/summary_command_line.h"
#include "Utilities/summary_report.h"
#include "Utilities/summary_svg.h"
#include "Utilities/table_csv.h"
#include "Utilities/table_hours.h"
#include "Utilities/table_summary.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view program = "kestrune-summary: ";

// The run's error reports name the run's program; the summary's name it.
std::string own_report(std::string_view report) {
  // A report "kestrune: no such table" becomes "kestrune-summary: no such table"; one without the
  // prefix is kept whole and only gains the name.
  constexpr std::string_view run_prefix = "kestrune: ";
  if (report.starts_with(run_prefix)) report.remove_prefix(run_prefix.size());
  return std::string(program) + std::string(report);
}

// Forwards the reports a read wrote to its error stream (those that let it
// go on), line by line, under the summary's name.
void forward_reports(const std::string& reports, std::ostream& errors) {
  std::istringstream lines(reports);
  for (std::string line; std::getline(lines, line);) errors << own_report(line) << '\n';
}

// Thrown once the message is already out, so the catcher has only the status to pass on.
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
    // What the reader reported before it stopped comes first, which keeps the messages in the
    // order they arose. A stop with exit status 0 still ends in summary_failure, as no summary was
    // made.
    forward_reports(reports.str(), env.errors);
    if (!s.message.empty()) env.errors << own_report(s.message) << '\n';
    env.errors << program << "cannot read the configuration of key " << key << '\n';
    throw Failure{s.exit_status != 0 ? s.exit_status : summary_failure};
  }
  forward_reports(reports.str(), env.errors);
  return c;
}

// The file a picture or an export goes to; never the table or the
// configuration it was made from.
void write_output(const SummaryEnvironment& env, const std::string& name, std::initializer_list<fs::path> sources,
                  const std::function<bool(std::ostream&)>& write) {
  const fs::path path = env.directory / fs::path(name);
  for (const fs::path& source : sources) {
    std::error_code ec;
    // Compares the files themselves, so a link or another spelling of an input's path is caught
    // too. An output that does not exist yet gives false with ec set, and writing goes on. The
    // check must come before the open below, which empties the file.
    if (fs::equivalent(path, source, ec)) {
      env.errors << program << "will not write over " << name << ": it is an input\n";
      throw Failure{summary_failure};
    }
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file.is_open()) {
    env.errors << program << "cannot open " << name << " for writing\n";
    throw Failure{summary_failure};
  }
  const bool written = write(file);
  // Closing writes out what is still buffered, so a full disk may show only here; hence the stream
  // is tested afterwards.
  file.close();
  if (!written || file.fail()) {
    env.errors << program << "error writing " << name << '\n';
    throw Failure{summary_failure};
  }
}

int summarise(const SummaryEnvironment& env, const SummaryOptions& options) {
  std::ostringstream echo;
  std::ostringstream reports;
  RunIo io(env.directory, echo, reports);
  const Configuration c = read_key_configuration(env, *options.key, io, reports);
  const std::string table_name(trim_blanks(c.OUTPUTFILENAME));
  const fs::path table_path = path_in_run(io, c.OUTPUTFILENAME);
  const fs::path configuration_path = path_in_run(io, c.FLN);

  StoredTable table;
  if (const IoStatus s = read_stored_table(table_path, table_name, c.NL, table); !ok(s)) {
    env.errors << own_report(io_error_report(s, table_name)) << '\n';
    env.errors << program << "cannot read the hourly table named by " << trim_blanks(c.FLN) << '\n';
    return error_number(s);
  }
  for (const std::size_t line : table.unreadable_lines) {
    env.errors << program << table_name << " line " << line << ": a value that cannot be read counts as missing\n";
  }

  const TableYear year = table_year(table, env.current_year);
  if (year.label_years.size() > 1) {
    env.errors << program << "the row labels of " << table_name << " name hours of " << year.label_years.size()
               << " years; the rows are taken as hours of the latest, " << year.year << '\n';
  }
  // These are views into c.GNAME, not copies: c must stay unchanged while names is in use, and the
  // loop must take each name by reference.
  std::vector<std::string_view> names;
  names.reserve(c.GNAME.size());
  for (const auto& name : c.GNAME) names.push_back(trim_blanks(name.view()));
  const std::vector<LocationSummary> summaries = summarise_table(table);

  const SummaryHeading heading{table_name, table.rows, year.year, year.from_labels};
  // The report is flushed before either file is tried, so it survives a picture or export that
  // fails. A failing picture ends the run before the export.
  env.out << (options.csv ? summary_csv(heading, names, summaries) : summary_columns(heading, names, summaries));
  env.out.flush();

  if (options.svg) {
    write_output(env, *options.svg, {table_path, configuration_path}, [&](std::ostream& out) {
      return write_hydrograph_svg(out, table, names, summaries, year.year, table_name);
    });
  }
  if (options.table_csv) {
    write_output(env, *options.table_csv, {table_path, configuration_path},
                 [&](std::ostream& out) { return write_table_csv(out, table, names, year.year); });
  }
  return 0;
}

}  // namespace

// Bad arguments, help and version are settled before any file is read, and help wins over version.
// Only Failure is caught here; other exceptions pass to the caller.
int run_summary(const SummaryEnvironment& env) {
  SummaryOptions options;
  if (const auto wrong = parse_summary_arguments(env.arguments, options)) {
    env.errors << program << *wrong << "\nTry 'kestrune-summary --help'.\n";
    return summary_usage_error;
  }
  if (options.help) {
    env.out << summary_usage();
    return 0;
  }
  if (options.version) {
    env.out << summary_version();
    return 0;
  }
  try {
    return summarise(env, options);
  } catch (const Failure& f) {
    return f.status;
  }
}

}  // namespace kestrune

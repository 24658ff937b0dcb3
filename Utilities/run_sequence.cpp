#include "Utilities/run_sequence.h"

#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Utilities/configuration.h"
#include "Utilities/hourly_table.h"
#include "Utilities/hourly_table_file.h"
#include "Utilities/location_matching.h"
#include "Utilities/provider_file.h"
#include "Utilities/run_io.h"
#include "Utilities/run_report.h"
#include "Utilities/text_integer.h"
#include "textrecords/list_output.h"

namespace kestrune {
namespace {

RunDate take_run_date(RunIo& io, std::string_view today) {
  RunDate date;
  date.CDAY.assign(today);
  require(io, read_integer(date.CDAY.sub(1, 4), date.YEAR), internal_read_name);
  require(io, read_integer(date.CDAY.sub(5, 6), date.MON), internal_read_name);
  require(io, read_integer(date.CDAY.sub(7, 8), date.DAY), internal_read_name);
  return date;
}

void closing_summary(RunIo& io, const Configuration& c) {
  say(io, {});
  say(io, {out("Output file :"), out(c.OUTPUTFILENAME.sub(1, 40))});
  say(io, {});
  std::vector<OutItem> locations;
  locations.reserve(2 * c.GNAME.size());
  for (const auto& name : c.GNAME) {
    locations.push_back(out("Locations"));
    locations.push_back(out(name));
  }
  (void)list_write(io.console, locations);
  say(io, {});
}

// Each step is handed the parts of the run it reads or writes; the order
// here is the order of the run's files and console lines.
void run_steps(RunState& run) {
  RunIo& io = run.io;
  run.locks.lock_working_directory(io, io.directory);
  say(io, {});
  append_to_run_report(io, started_line);
  open_missing_data_file(io, run.missing_data);
  run.date = take_run_date(io, run.env.today);
  // The table's year: the local date's, unless the run was asked for another.
  const std::int32_t table_year = run.env.year.value_or(run.date.YEAR);
  set_up_year(run.table, table_year);
  read_configuration(io, run.env.argument.value_or(std::string()), run.config);
  run.hourlysrc = names_hourlysrc_file(run.config.INPUTFILENAME);
  set_up_table(io, run.table, table_year, run.config.NL);
  load_or_create_table_file(io, run.locks, run.config, run.table);
  fill_gaps(io, run.table);
  read_provider_file(io, ProviderFileSettings{run.config.INPUTFILENAME, run.hourlysrc}, run.missing_data, run.table,
                     run.provider);
  match_locations(io, run.config.GNAME, run.provider, run.table.JENTRY);
  rewrite_table_file(io, run.config, run.table, run.provider);
  close_missing_data_file(io, run.missing_data);
  closing_summary(io, run.config);
  (void)run.provider.file.close();
  append_to_run_report(io, normal_ending_line);
  say(io, {out("Time ofrun:"), out(run.date.YEAR), out(run.date.MON), out(run.date.DAY), out(unset_number)});
  say(io, {out("Compile date 2024/01/19 - New QV format")});
  say(io, {out(normal_ending_line)});
}

}  // namespace

std::int32_t run_kestrune(const RunEnvironment& environment) {
  const auto report_and_end = [&environment](std::string_view message, std::int32_t status) {
    // The console may be what failed: nothing it does now can end the run otherwise.
    try {
      environment.console.flush();
    } catch (const std::exception&) {
    }
    try {
      if (!message.empty()) environment.errors << message << '\n';
      environment.errors.flush();
    } catch (const std::exception&) {
    }
    return status;
  };
  // Files still open are closed, and kept, as the run object goes; a table
  // being rewritten is left as it was.
  try {
    // The run's data is large (the table alone is 8784 rows): keep it off the stack.
    auto run = std::make_unique<RunState>(environment);
    try {
      run_steps(*run);
    } catch (const RunStop& s) {
      return report_and_end(s.message, s.exit_status);
    }
  } catch (const std::bad_alloc&) {
    return report_and_end(out_of_memory_report, unexpected_failure_status);
  } catch (const std::exception& e) {
    return report_and_end(std::string(unexpected_failure_report) + e.what(), unexpected_failure_status);
  }
  return report_and_end({}, 0);
}

}  // namespace kestrune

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
#include "textrecords/list_input.h"
#include "textrecords/list_output.h"

namespace kestrune {
namespace {

void take_run_date(RunState& run) {
  run.CDAY.assign(run.env.today);
  const auto read = [&run](std::string_view digits, std::int32_t& value) {
    TextValueSource source(digits);
    const InItem item[] = {in(value)};
    require(run, list_read(source, item), source.name());
  };
  read(run.CDAY.sub(1, 4), run.YEAR);
  read(run.CDAY.sub(5, 6), run.MON);
  read(run.CDAY.sub(7, 8), run.DAY);
}

void closing_summary(RunState& run) {
  const Configuration& c = run.config;
  say(run, {});
  say(run, {out(std::string_view("Output file :")), out(c.OUTPUTFILENAME.sub(1, 40))});
  say(run, {});
  std::vector<OutItem> locations;
  locations.reserve(2 * c.GNAME.size());
  for (const auto& name : c.GNAME) {
    locations.push_back(out(std::string_view("Locations")));
    locations.push_back(out(name));
  }
  (void)list_write(run.console, locations);
  say(run, {});
}

void run_steps(RunState& run) {
  run.locks.lock_working_directory(run.env.directory);
  say(run, {});
  append_to_run_report(run, started_line);
  open_missing_data_file(run);
  take_run_date(run);
  set_up_year(run);
  run.hourlysrc = false;
  read_configuration(run);
  run.hourlysrc = names_hourlysrc_file(run.config.INPUTFILENAME);
  set_up_table(run);
  load_or_create_table_file(run);
  fill_gaps(run);
  read_provider_file(run);
  match_locations(run);
  rewrite_table_file(run);
  close_missing_data_file(run);
  closing_summary(run);
  (void)run.provider.file.close();
  append_to_run_report(run, normal_ending_line);
  say(run, {out(std::string_view("Time ofrun:")), out(run.YEAR), out(run.MON), out(run.DAY), out(run.unset_number)});
  say(run, {out(std::string_view("Compile date 2024/01/19 - New QV format"))});
  say(run, {out(normal_ending_line)});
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

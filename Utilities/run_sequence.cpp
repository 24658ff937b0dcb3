// SPDX-License-Identifier: Apache-2.0
#include "Utilities/run_sequence.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "Utilities/configuration.h"
#include "Utilities/console_output.h"
#include "Utilities/hourly_table.h"
#include "Utilities/hourly_table_file.h"
#include "Utilities/location_matching.h"
#include "Utilities/merge_changes.h"
#include "Utilities/provider_file.h"
#include "Utilities/revert.h"
#include "Utilities/run_io.h"
#include "Utilities/run_report.h"
#include "Utilities/text_integer.h"
#include "textrecords/list_output.h"
#include "textrecords/replacement_file.h"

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
  // "Output file :" is kept exactly as it stands on purpose: logs of years depend on it.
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

// The changes file may be no file the run reads or writes: written over the
// table (or the configuration) it would take its place.
void check_changes_file_name(RunIo& io, const std::optional<std::string>& changes, const Configuration& c) {
  if (!changes || *changes == "-") return;
  namespace fs = std::filesystem;
  const fs::path path = io.directory / fs::path(*changes);
  for (const std::string_view name : {trim_blanks(c.OUTPUTFILENAME), trim_blanks(c.INPUTFILENAME), trim_blanks(c.FLN),
                                      run_report_name, missing_data_name}) {
    const fs::path other = path_in_run(io, name);
    if (other.empty()) continue;
    if (names_one_file(path, other)) {
      stop_on_data_error("kestrune: --changes names " + std::string(name) +
                         ", a file this run reads or writes; give the changes a file name of their own");
    }
  }
  // A link is written through to its file, as the table is; a link to
  // nothing, or a loop, is refused before the table is touched.
  if (const std::string link = ReplacementFile::unfollowable_link(path); !link.empty()) {
    stop_after_open_failure(io, *changes, link);
  }
}

// The change summary of a dry run: one line per configured location.
void say_changes(RunIo& io, const Configuration& c, const MergeChanges& changes, std::int32_t year) {
  (void)io.console.write_record(" Dry run: nothing was written.  The merge into " +
                                std::string(trim_blanks(c.OUTPUTFILENAME)) + " would change, per location:");
  for (std::size_t i = 0; i < c.GNAME.size(); ++i) {
    (void)io.console.write_record(change_summary_line(trim_trailing(c.GNAME[i].view()), changes.locations()[i], year));
  }
}

// The line that follows the report of an output lost after the table was
// replaced: what was done to the table, and what was not written.
std::string replaced_but_line(const Configuration& c, std::string_view done, std::string_view not_written) {
  std::string line = "kestrune: ";
  line += trim_blanks(c.OUTPUTFILENAME);
  line += " was ";
  line += done;
  line += "; ";
  line += not_written;
  return line;
}

// The changes file: on the console for "-", otherwise through a temporary
// file renamed over FILE once complete.  A failure is the error report of
// the file; after a real run, a line saying the table was `done` (merged,
// or reverted) all the same.
void write_changes_file(RunIo& io, const std::string& name, const Configuration& c, const MergeChanges& changes,
                        std::int32_t year, std::string_view done = "merged") {
  RecordSink* sink = &io.console;
  ReplacementFile file;
  IoStatus s = IoStatus::Ok;
  if (name != "-") {
    // Recorded beside the table: the next run of the table clears up after
    // a run killed while it writes the changes.
    s = file.create(io.directory / std::filesystem::path(name), name, path_in_run(io, c.OUTPUTFILENAME));
    sink = &file.records();
  }
  std::string record;
  record.reserve(64);
  ChangesRecords records(year);
  if (ok(s)) s = sink->write_record(changes_heading);
  for (const ChangedCell& cell : changes.cells()) {
    if (!ok(s)) break;
    records.record(record, cell, trim_trailing(c.GNAME[static_cast<std::size_t>(cell.location)].view()));
    s = sink->write_record(record);
  }
  if (ok(s) && name != "-") s = file.commit();
  if (ok(s)) return;
  std::string report = io_error_report(io.program, s, name, file.reason());
  if (!io.dry_run) {
    report += '\n';
    report += replaced_but_line(c, done, "its changes were not written to " + name);
    throw RunStop{merged_but_status, std::move(report)};
  }
  throw RunStop{error_number(s), std::move(report)};
}

// Runs a step that comes after the table was replaced: a stop there is
// status 75, its report followed by a line saying the table was merged (or
// reverted) and what was not written.
template <typename Step>
void after_merge(const Configuration& c, std::string_view done, std::string_view not_written, Step&& step) {
  try {
    step();
  } catch (RunStop& s) {
    if (s.exit_status == merged_but_status) throw;
    std::string report = std::move(s.message);
    if (!report.empty()) report += '\n';
    report += replaced_but_line(c, done, not_written);
    throw RunStop{merged_but_status, std::move(report)};
  }
}

// What a failed standard output lost, said at the end of the run.
std::string console_failure_report(const RunState& run, const std::string& reason) {
  if (run.env.dry_run) return io_error_report(run.io.program, IoStatus::WriteError, "standard output", reason);
  std::string lost = run.env.changes == "-" ? "its changes were not written to standard output ("
                                            : "standard output was not written whole (";
  lost += reason;
  lost += ')';
  return replaced_but_line(run.config, run.env.revert ? "reverted" : "merged", lost);
}

// The last lines of a run that reached its end, the table replaced (merged
// or reverted): the run report's end line and three console lines.
void normal_ending(RunIo& io, const Configuration& c, const RunDate& date, std::string_view done) {
  after_merge(c, done, "the run's end line was not written to runReport.txt",
              [&] { append_to_run_report(io, normal_ending_line); });
  // "Time ofrun:" and the compile-date line are kept exactly as they stand on
  // purpose: files and logs of years depend on them.
  say(io, {out("Time ofrun:"), out(date.YEAR), out(date.MON), out(date.DAY), out(unset_number)});
  say(io, {out("Compile date 2024/01/19 - New QV format")});
  say(io, {out(normal_ending_line)});
}

// The configuration of the key.  A key without a configuration file is
// most often a key forgotten or mistyped: the report is followed by how the
// run is started.
void read_key_configuration(RunIo& io, std::string_view argument, Configuration& c) {
  try {
    read_configuration(io, argument, c);
  } catch (RunStop& s) {
    std::error_code ec;
    if (s.exit_status == error_number(IoStatus::FileNotFound) && !std::filesystem::exists(path_in_run(io, c.FLN), ec)) {
      s.message +=
          "\nkestrune: usage: kestrune [options] KEY, for example kestrune 2024 to run with 2024_Kestrune.cfg "
          "in the working directory (kestrune --help says more)";
    }
    throw;
  }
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
  read_key_configuration(io, run.env.argument.value_or(std::string()), run.config);
  check_changes_file_name(io, run.env.changes, run.config);
  run.hourlysrc = names_hourlysrc_file(run.config.INPUTFILENAME);
  // A load that reads every row writes the flows through; one that leaves
  // rows in the file writes only the others.
  const RowValues values = row_values_for_merge(io, run.config, run.env.dry_run || run.env.changes.has_value());
  set_up_table(io, run.table, table_year, run.config.NL, values == RowValues::Read ? Filling::Through : Filling::Rows);
  load_or_create_table_file(io, run.locks, run.config, run.table, MissingTable::Create, values);
  fill_gaps(io, run.table);
  read_provider_file(io, ProviderFileSettings{run.config.INPUTFILENAME, run.hourlysrc, trim_blanks(run.config.FLN)},
                     run.missing_data, run.table, run.provider);
  match_locations(io, run.config.GNAME, run.provider, run.table.JENTRY);
  // What the merge changes is noted only when asked for: a plain run does no more.
  std::optional<MergeChanges> changes;
  if (run.env.dry_run || run.env.changes) {
    changes.emplace(static_cast<std::size_t>(run.config.NL), run.env.changes.has_value());
  }
  rewrite_table_file(io, run.config, run.table, run.provider, changes ? &*changes : nullptr);
  if (run.env.dry_run) {
    say_changes(io, run.config, *changes, table_year);
    if (run.env.changes) write_changes_file(io, *run.env.changes, run.config, *changes, table_year);
    (void)run.provider.file.close();
    return;
  }
  // The table is replaced: only now may a record of its changes exist.
  if (run.env.changes) write_changes_file(io, *run.env.changes, run.config, *changes, table_year);
  after_merge(run.config, "merged", "debug/missing QV data was not written whole",
              [&] { close_missing_data_file(io, run.missing_data); });
  closing_summary(io, run.config);
  (void)run.provider.file.close();
  normal_ending(io, run.config, run.date, "merged");
}

// What a revert put back (or, dry, would put back), per location, and the
// cells it left.
void say_revert(RunIo& io, std::string_view from, const Configuration& c, const RevertOutcome& outcome,
                std::int32_t year) {
  (void)io.console.write_record(revert_heading(from, trim_blanks(c.OUTPUTFILENAME), io.dry_run));
  for (std::size_t i = 0; i < c.GNAME.size(); ++i) {
    (void)io.console.write_record(revert_summary_line(trim_trailing(c.GNAME[i].view()), outcome.locations[i], year));
  }
  if (outcome.left > 0) (void)io.console.write_record(left_cells_line(outcome, c.GNAME, year));
}

// A revert: the changes file CHANGES takes the provider file's place.  The
// same lock, configuration, table and year checks as a merge come first,
// then every record of CHANGES is checked, and only then is the table
// rewritten.  Nothing is read from the provider file and the missing-data
// file is neither opened nor written.  The status is 0, or
// partial_revert_status when cells were left as they are.
std::int32_t revert_steps(RunState& run) {
  RunIo& io = run.io;
  const std::string& from = *run.env.revert;
  run.locks.lock_working_directory(io, io.directory);
  say(io, {});
  append_to_run_report(io, started_line);
  run.date = take_run_date(io, run.env.today);
  const std::int32_t table_year = run.env.year.value_or(run.date.YEAR);
  set_up_year(run.table, table_year);
  read_configuration(io, run.env.argument.value_or(std::string()), run.config);
  check_changes_file_name(io, run.env.changes, run.config);
  if (run.env.changes && *run.env.changes != "-" &&
      names_one_file(io.directory / std::filesystem::path(*run.env.changes),
                     io.directory / std::filesystem::path(from))) {
    stop_on_data_error("kestrune: --changes names " + from +
                       ", the changes file this run reverts; give the revert's own changes a file name of their own");
  }
  set_up_table(io, run.table, table_year, run.config.NL, Filling::Through);  // the load reads every row
  load_or_create_table_file(io, run.locks, run.config, run.table, MissingTable::Refuse);
  fill_gaps(io, run.table);
  const std::vector<RecordedChange> cells = read_changes_file(io, from, run.config, run.table, table_year);
  std::optional<MergeChanges> changes;
  if (run.env.changes) changes.emplace(static_cast<std::size_t>(run.config.NL), true);
  const RevertOutcome outcome = put_back(run.table, cells, changes ? &*changes : nullptr);
  const std::int32_t status = outcome.left > 0 ? partial_revert_status : 0;
  if (io.dry_run) {
    say_revert(io, from, run.config, outcome, table_year);
    if (run.env.changes) write_changes_file(io, *run.env.changes, run.config, *changes, table_year);
    return status;
  }
  write_table_file(io, run.config, run.table);
  // The table is replaced: the run report says so, and only now may a record
  // of the revert's changes exist.
  after_merge(run.config, "reverted", "the revert's line was not written to runReport.txt",
              [&] { append_to_run_report(io, revert_report_line(from, outcome)); });
  if (run.env.changes) write_changes_file(io, *run.env.changes, run.config, *changes, table_year, "reverted");
  say_revert(io, from, run.config, outcome, table_year);
  closing_summary(io, run.config);
  normal_ending(io, run.config, run.date, "reverted");
  return status;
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
    std::int32_t status = 0;
    try {
      if (run->env.revert) {
        status = revert_steps(*run);
      } else {
        run_steps(*run);
      }
    } catch (const RunStop& s) {
      return report_and_end(s.message, s.exit_status);
    }
    // A normal end only when the console got every line.
    if (const std::string reason = output_failure(environment.console); !reason.empty()) {
      return report_and_end(console_failure_report(*run, reason),
                            environment.dry_run ? error_number(IoStatus::WriteError) : merged_but_status);
    }
    return report_and_end({}, status);
  } catch (const std::bad_alloc&) {
    return report_and_end(out_of_memory_report, unexpected_failure_status);
  } catch (const std::exception& e) {
    return report_and_end(std::string(unexpected_failure_report) + e.what(), unexpected_failure_status);
  }
  return report_and_end({}, 0);
}

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// Whether loading the table and reading the provider file at the same time,
// on two threads, would shorten a run: times the two steps of a run, one
// after the other as the run takes them and side by side on two threads,
// over a workload directory of bench/make_workloads.
//
//   overlap_bench WORKLOAD_DIRECTORY YEAR [ROUNDS]
//
// Every round sets up a fresh run for each way in a process of its own (a
// child forked for it, so that the run's arrays and the second thread's
// memory are newly had and their pages first touched as in a real run),
// the order of the two ways alternating from round to round.  Nothing is written: the steps
// run as in a dry run, their console lines into memory.  The side-by-side
// way hands the provider read a table of its own for the labels it writes,
// as a two-thread run would have to; the table load is the run's.
//
// Printed: the medians over the rounds of the wall time of the two steps
// each way, of each step's own processor time (CLOCK_THREAD_CPUTIME_ID),
// and the share of the two steps' time the second thread saves.  Then the
// same for a control: two loops that only spend the steps' processor times,
// one after the other and side by side, which shows what two threads can
// save on this machine at this moment (on a machine whose cores are busy
// with other work a short-lived second thread often waits for the first's
// core, and nothing is saved however the steps are written).
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Utilities/configuration.h"
#include "Utilities/hourly_table.h"
#include "Utilities/hourly_table_file.h"
#include "Utilities/provider_file.h"
#include "Utilities/run_io.h"
#include "Utilities/run_state.h"

namespace kestrune {
namespace {

using Clock = std::chrono::steady_clock;

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double since_ms(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Timing {
  double wall = 0;      // both steps, from the first one's start to the last one's end
  double load_cpu = 0;  // load_or_create_table_file and fill_gaps
  double read_cpu = 0;  // read_provider_file
  double load_end = 0;  // wall times from the start of the first step
  double read_start = 0;
  double read_end = 0;
};

// One run's state up to the two steps: the configuration read and the
// table set up, as run_steps leaves them.
struct Run {
  std::ostringstream console, errors;
  RunEnvironment env;
  RunState state;
  Run(const std::filesystem::path& dir, std::int32_t year)
      : env{dir, std::to_string(year), std::to_string(year) + "0101", console, errors, std::nullopt, true}, state(env) {
    set_up_year(state.table, year);
    read_configuration(state.io, *env.argument, state.config);
    state.hourlysrc = names_hourlysrc_file(state.config.INPUTFILENAME);
    set_up_table(state.io, state.table, year, state.config.NL, Filling::Through);
  }
  void load() {
    load_or_create_table_file(state.io, state.locks, state.config, state.table);
    fill_gaps(state.io, state.table);
  }
  void read(RunIo& io, HourlyTable& labels) {
    read_provider_file(io,
                       ProviderFileSettings{state.config.INPUTFILENAME, state.hourlysrc, trim_blanks(state.config.FLN)},
                       state.missing_data, labels, state.provider);
  }
};

Timing one_after_the_other(const std::filesystem::path& dir, std::int32_t year) {
  const auto run = std::make_unique<Run>(dir, year);
  Timing t;
  const Clock::time_point start = Clock::now();
  double cpu = thread_cpu_ms();
  run->load();
  t.load_cpu = thread_cpu_ms() - cpu;
  cpu = thread_cpu_ms();
  run->read(run->state.io, run->state.table);
  t.read_cpu = thread_cpu_ms() - cpu;
  t.wall = since_ms(start);
  return t;
}

Timing side_by_side(const std::filesystem::path& dir, std::int32_t year) {
  const auto run = std::make_unique<Run>(dir, year);
  // The provider read's own console and table (labels, and the table's
  // bounds as set up before the load).
  std::ostringstream console, errors;
  RunIo io("kestrune", dir, console, errors);
  io.dry_run = true;
  const auto labels = std::make_unique<HourlyTable>();
  labels->JDAY1 = run->state.table.JDAY1;
  labels->NHOURS = run->state.table.NHOURS;
  labels->YEAR_HOURS = run->state.table.YEAR_HOURS;
  Timing t;
  std::exception_ptr failure;
  const Clock::time_point start = Clock::now();
  std::thread reader([&] {
    try {
      t.read_start = since_ms(start);
      const double cpu = thread_cpu_ms();
      run->read(io, *labels);
      t.read_cpu = thread_cpu_ms() - cpu;
      t.read_end = since_ms(start);
    } catch (...) {
      failure = std::current_exception();
    }
  });
  const double cpu = thread_cpu_ms();
  try {
    run->load();
  } catch (...) {
    reader.join();
    throw;
  }
  t.load_cpu = thread_cpu_ms() - cpu;
  t.load_end = since_ms(start);
  reader.join();
  t.wall = since_ms(start);
  if (failure) std::rethrow_exception(failure);
  return t;
}

// Spends `ms` of this thread's processor time.
void spin(double ms) {
  const double until = thread_cpu_ms() + ms;
  while (thread_cpu_ms() < until) {
  }
}

Timing spin_one_after_the_other(double load_ms, double read_ms) {
  Timing t;
  const Clock::time_point start = Clock::now();
  spin(load_ms);
  spin(read_ms);
  t.wall = since_ms(start);
  return t;
}

Timing spin_side_by_side(double load_ms, double read_ms) {
  Timing t;
  const Clock::time_point start = Clock::now();
  std::thread reader([read_ms] { spin(read_ms); });
  spin(load_ms);
  reader.join();
  t.wall = since_ms(start);
  return t;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One way timed in a child process of its own.
using Way = std::function<Timing()>;

Timing in_child(const Way& way) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::close(fds[0]);
    int status = 0;
    try {
      const Timing t = way();
      if (::write(fds[1], &t, sizeof t) != static_cast<ssize_t>(sizeof t)) status = 1;
    } catch (const RunStop& s) {
      std::fprintf(stderr, "overlap_bench: the run stopped (%d): %s\n", s.exit_status, s.message.c_str());
      status = 1;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "overlap_bench: %s\n", e.what());
      status = 1;
    }
    ::_exit(status);
  }
  ::close(fds[1]);
  Timing t;
  const ssize_t got = ::read(fds[0], &t, sizeof t);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (got != static_cast<ssize_t>(sizeof t) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("a timed run failed");
  }
  return t;
}

void time_both(const Way& sequential, const Way& threaded, int rounds, std::vector<Timing>& seq,
               std::vector<Timing>& par) {
  for (int r = 0; r < rounds; ++r) {
    if (r % 2 == 0) {
      seq.push_back(in_child(sequential));
      par.push_back(in_child(threaded));
    } else {
      par.push_back(in_child(threaded));
      seq.push_back(in_child(sequential));
    }
  }
}

int bench(const std::filesystem::path& dir, std::int32_t year, int rounds) {
  std::vector<Timing> seq, par;
  time_both([&] { return one_after_the_other(dir, year); }, [&] { return side_by_side(dir, year); }, rounds, seq, par);
  const auto med = [](const std::vector<Timing>& v, double Timing::*m) {
    std::vector<double> x;
    for (const Timing& t : v) x.push_back(t.*m);
    return median(std::move(x));
  };
  const double s = med(seq, &Timing::wall);
  const double p = med(par, &Timing::wall);
  std::printf("%-14s %10s %14s %14s\n", "way", "wall ms", "load cpu ms", "read cpu ms");
  std::printf("%-14s %10.2f %14.2f %14.2f\n", "sequential", s, med(seq, &Timing::load_cpu),
              med(seq, &Timing::read_cpu));
  std::printf("%-14s %10.2f %14.2f %14.2f\n", "two threads", p, med(par, &Timing::load_cpu),
              med(par, &Timing::read_cpu));
  std::printf("two threads: load ends at %.2f ms, the read runs from %.2f to %.2f ms\n", med(par, &Timing::load_end),
              med(par, &Timing::read_start), med(par, &Timing::read_end));
  std::printf("two threads save %.1f %% of the two steps' wall time (%d rounds)\n", 100.0 * (s - p) / s, rounds);
  const double load_ms = med(seq, &Timing::load_cpu);
  const double read_ms = med(seq, &Timing::read_cpu);
  std::vector<Timing> spin_seq, spin_par;
  time_both([=] { return spin_one_after_the_other(load_ms, read_ms); },
            [=] { return spin_side_by_side(load_ms, read_ms); }, rounds, spin_seq, spin_par);
  const double cs = med(spin_seq, &Timing::wall);
  const double cp = med(spin_par, &Timing::wall);
  std::printf(
      "control (loops of the same processor times): %.2f ms sequential, %.2f ms on two threads, %.1f %% saved\n", cs,
      cp, 100.0 * (cs - cp) / cs);
  return 0;
}

}  // namespace
}  // namespace kestrune

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: overlap_bench WORKLOAD_DIRECTORY YEAR [ROUNDS]\n");
    return 2;
  }
  try {
    return kestrune::bench(argv[1], std::atoi(argv[2]), argc > 3 ? std::max(1, std::atoi(argv[3])) : 21);
  } catch (const kestrune::RunStop& s) {
    std::fprintf(stderr, "overlap_bench: the run stopped (%d): %s\n", s.exit_status, s.message.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "overlap_bench: %s\n", e.what());
  }
  return 1;
}

// SPDX-License-Identifier: Apache-2.0
// Everything one run owns: what it was started with, its console, and the
// data each step leaves for the steps after it.  Each step is handed only
// the parts it reads or writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "Utilities/configuration.h"
#include "Utilities/program_info.h"
#include "Utilities/provider_record.h"
#include "Utilities/run_io.h"
#include "Utilities/run_locks.h"
#include "Utilities/unset_floats.h"
#include "Utilities/zeroed_array.h"
#include "tablefile/table_format.h"
#include "textrecords/fixed_text.h"
#include "textrecords/record_digest.h"
#include "textrecords/text_file.h"

namespace kestrune {

// What a run is started with.  main() fills it from the process; tests give
// a fixed date, a temporary directory and string streams.
struct RunEnvironment {
  std::filesystem::path directory;      // the working directory; file names are relative to it
  std::optional<std::string> argument;  // the first command-line argument, if any
  std::string today;                    // the local date as yyyymmdd
  std::ostream& console;                // standard output
  std::ostream& errors;                 // standard error
  // The year the table is for, when it is not the year of `today`
  // (kestrune --year YYYY).
  std::optional<std::int32_t> year = std::nullopt;
  // kestrune --dry-run: every step reads and checks as usual, no file is
  // written, and the run ends with what the merge would change.
  bool dry_run = false;
  // kestrune --changes FILE: every cell the merge changes, as CSV ("-":
  // the console), written once the table is replaced.
  std::optional<std::string> changes = std::nullopt;
  // kestrune --revert CHANGES: instead of a merge, the cells the changes
  // file CHANGES records are put back as they were before that merge.
  std::optional<std::string> revert = std::nullopt;
};

// max_rows and missing_value are the table file's (tablefile/table_format.h).
inline constexpr std::int32_t max_entries = 99;  // provider columns taken from the header
// Shown where a number is printed that no step sets (the provider file
// number and the run time); a fixed value keeps the output repeatable.
inline constexpr std::int32_t unset_number = 0;

// The run date, taken from the environment's yyyymmdd.
struct RunDate {
  FixedText<8> CDAY;
  std::int32_t YEAR = 0;
  std::int32_t MON = 0;
  std::int32_t DAY = 0;
};

// The hourly table: max_rows rows of NL flows, row k (1-based) at
// FLOW[(k - 1) * NL ...], and its row labels DATE_TIME[k] for k = 1 ... 8785.
// FLOW is unset until the table is loaded or created: the load sets the rows
// it reads and the missing marker in the others, the creation the marker in
// all (leave_rows_missing).
struct HourlyTable {
  std::int32_t YEAR_HOURS = 0;
  std::int32_t NHOURS = 0;
  std::int32_t JDAY1 = 0;
  std::int32_t NL = 0;  // the configured locations, one column each
  UnsetFloats FLOW;
  // The provider column of each location, 0 for none.  Only ever a column
  // number, compared and used as an index, never printed or written: an
  // integer holds it.
  std::vector<std::int32_t> JENTRY;
  // Each label holds character code 0 until the row is named (by the load,
  // a record, the creation or the gap fill); slot 0 is unused and slot 8785
  // has no row of FLOW.  A row the load leaves in the file keeps its label
  // there, in its record, and is named here only by a record merged into it:
  // the labels' pages are then taken only where a row is named.
  ZeroedArray<TableLabel> DATE_TIME;
  // The rows whose values a merge's load left in the file (in_file[k] for
  // row k): their text there is exactly what writing their values gives, so
  // the rewrite copies it as it stands, or reads the values then for a row
  // it merges into.  FLOW holds nothing for them until then.  The digest is
  // of their records, to tell that the file still holds them when the
  // rewrite reads them again.
  std::vector<bool> in_file;
  std::int32_t rows_in_file = 0;
  RecordDigest in_file_digest;
  // The table file's reader: the load reads through it, and the rewrite
  // reads the rows left in the file through it again, so that its buffer
  // is taken from the system once.
  TextFile reader;

  HourlyTable();
  std::span<float> row(std::int32_t k) noexcept {
    return {FLOW.data() + static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(NL), static_cast<std::size_t>(NL)};
  }
  std::span<const float> row(std::int32_t k) const noexcept {
    return {FLOW.data() + static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(NL), static_cast<std::size_t>(NL)};
  }
  // The label of row k; label(NHOURS + 1) is the one past the last row.
  TableLabel& label(std::int32_t k) noexcept { return DATE_TIME[static_cast<std::size_t>(k)]; }
  const TableLabel& label(std::int32_t k) const noexcept { return DATE_TIME[static_cast<std::size_t>(k)]; }
};

// The provider hourly file (read_provider_file, match_locations).
struct ProviderData {
  std::array<FixedText<12>, max_entries> ENTRY;
  std::int32_t NCOL = 0;
  std::vector<float> VALUE;
  // max_rows rows of NCOL values; row k is set when a record for its hour is
  // stored (take_row) and only then read (has_row).
  UnsetFloats QVFLOW;
  std::vector<std::uint8_t> stored;  // per row k: 1 once a record has filled it
  ProviderField STUFF1;
  ProviderField STUFF2;
  std::int32_t YYYY = 0;
  std::int32_t MM = 0;
  std::int32_t DD = 0;
  std::int32_t HH = 0;
  TextFile file;  // open from its opening until just before the end line

  // Row k, about to take a record's NCOL values.
  std::span<float> take_row(std::int32_t k) noexcept {
    stored[static_cast<std::size_t>(k)] = 1;
    return {QVFLOW.data() + static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(NCOL),
            static_cast<std::size_t>(NCOL)};
  }
  bool has_row(std::int32_t k) const noexcept { return stored[static_cast<std::size_t>(k)] != 0; }
  std::span<const float> row(std::int32_t k) const noexcept {
    return {QVFLOW.data() + static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(NCOL),
            static_cast<std::size_t>(NCOL)};
  }
};

struct RunState {
  explicit RunState(const RunEnvironment& environment)
      : env(environment), io(kestrune_name, environment.directory, environment.console, environment.errors) {
    io.dry_run = environment.dry_run;
  }

  RunEnvironment env;
  RunIo io;
  RunLocks locks;  // held from the start of the run to its end

  RunDate date;
  bool hourlysrc = false;  // the file-kind flag: the provider file name ends in hourlysrc.txt
  Configuration config;
  HourlyTable table;
  ProviderData provider;
  TextFile missing_data;
};

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// The run report (runReport.txt, a log every run appends to) and the
// missing-data file (debug/missing QV data, rewritten by every run that opens
// a provider file).
#pragma once

#include <string_view>

#include "Utilities/run_io.h"
#include "textrecords/text_file.h"

namespace kestrune {

inline constexpr std::string_view run_report_name = "runReport.txt";
inline constexpr std::string_view missing_data_name = "debug/missing QV data";

// Kept exactly as it stands on purpose: run reports of years depend on it.
inline constexpr std::string_view started_line = "Kestr.exe - started";
inline constexpr std::string_view normal_ending_line = "Kestrune.exe - normal ending";
inline constexpr std::string_view garbage_hourlysrc_line = "Garbage in the hourlysrc.txt file";
inline constexpr std::string_view garbage_hourlyc_line = "Garbage in the hourlyc.txt file";

// Adds one line holding `text` after the last line of the run report,
// creating the report when it is missing.  A dry run adds nothing.
void append_to_run_report(RunIo& io, std::string_view text);

// Opens the missing-data file for the whole run.  It is not shortened here:
// the first line written replaces whatever it held.  A dry run writes
// nothing to it and does not create it: it only opens an existing one and
// closes it again, or stops as the creation would when its directory is
// missing.
void open_missing_data_file(RunIo& io, TextFile& missing_data);
void close_missing_data_file(RunIo& io, TextFile& missing_data);

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// The run from start to end: every step once, in a fixed order.
#pragma once

#include <cstdint>
#include <string_view>

#include "Utilities/run_state.h"

namespace kestrune {

// Runs the whole update and returns the exit status: 0 at the normal end,
// 99999 when the provider file is missing, the error number after a fatal
// I/O error (30 when the table or the provider file cannot be opened, 64
// for a key or a count that is no number), 65 when the table file or a
// configuration line does not fit the configuration, 1 when the run's
// arrays cannot be had.  No failure ends with 0.  A failure no step
// foresees (memory running out, say) ends the run with a one-line report
// and unexpected_failure_status; the table file is then left as it was.
// merged_but_status (75) when the table was replaced (merged or reverted)
// and a later output could not be written (the changes file, the
// missing-data file, the run report's lines, standard output); 65 when the
// --changes FILE is a file the run reads or writes.  A dry run ends with the
// status the real run would have, short of failures of the writes it does
// not make.  A revert (--revert CHANGES) ends with 0, or
// partial_revert_status (3) when it left cells that no longer hold what
// CHANGES says; 65 when CHANGES does not fit the table.
std::int32_t run_kestrune(const RunEnvironment& environment);

inline constexpr std::int32_t unexpected_failure_status = 1;
// The table was merged and replaced, but a later output (the changes file,
// the missing-data file, the run report's end line, standard output) was
// not written: the message names it.
inline constexpr std::int32_t merged_but_status = 75;
inline constexpr std::string_view out_of_memory_report = "kestrune: error: not enough memory";
inline constexpr std::string_view unexpected_failure_report = "kestrune: error: ";

}  // namespace kestrune

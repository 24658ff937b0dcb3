// The run from start to end: every step once, in a fixed order.
#pragma once

#include <cstdint>

#include "Utilities/run_state.h"

namespace kestrune {

// Runs the whole update and returns the exit status: 0 at the normal end and
// after a stop with or without a message, 99999 when the provider file is
// missing, the error number after a fatal I/O error.
std::int32_t run_kestrune(const RunEnvironment& environment);

}  // namespace kestrune

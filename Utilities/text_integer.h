// SPDX-License-Identifier: Apache-2.0
// One integer read from a few characters of a text value: a part of the run
// date, or of a provider record's date or time.
#pragma once

#include <cstdint>
#include <string_view>

#include "textrecords/io_status.h"

namespace kestrune {

// A free-format read of one integer item from `text`, taken as one record.
// `value` is left as it was when the read gives no value.
IoStatus read_integer(std::string_view text, std::int32_t& value);

}  // namespace kestrune

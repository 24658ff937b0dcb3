// The provider hourly file: its column names and its hourly values.
#pragma once

#include "Utilities/run_io.h"
#include "Utilities/run_state.h"
#include "textrecords/fixed_text.h"
#include "textrecords/text_file.h"

namespace kestrune {

// What the configuration says about the provider file.
struct ProviderFileSettings {
  const FixedText<128>& INPUTFILENAME;
  bool hourlysrc;  // the file-kind flag: chooses the wording of the garbage line in the run report
};

// Opens the provider file (noting it in the missing-data file), takes the
// column names from its header and puts every data record's values on the
// row of its date and hour: the values in `p`, the row's label in `t`.
void read_provider_file(RunIo& io, const ProviderFileSettings& settings, TextFile& missing_data, HourlyTable& t,
                        ProviderData& p);

}  // namespace kestrune

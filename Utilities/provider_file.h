// SPDX-License-Identifier: Apache-2.0
// The provider hourly file: its column names and its hourly values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Utilities/run_io.h"
#include "Utilities/run_state.h"
#include "textrecords/fixed_text.h"
#include "textrecords/text_file.h"

namespace kestrune {

// What the configuration says about the provider file.
struct ProviderFileSettings {
  const FixedText<128>& INPUTFILENAME;
  bool hourlysrc;                  // the file-kind flag: chooses the wording of the garbage line in the run report
  std::string_view configuration;  // the configuration file's name, for the message of a missing provider file
};

// Opens the provider file (noting it in the missing-data file), takes the
// column names from its header and puts every data record's values on the
// row of its date and hour: the values in `p`, the row's label in `t`.
void read_provider_file(RunIo& io, const ProviderFileSettings& settings, TextFile& missing_data, HourlyTable& t,
                        ProviderData& p);

// The data lines of the provider file, one record at a time.  A record is
// its first line and, when its values run short, the lines after it that
// hold only values: a line that begins with a date (provider_rules.h) is the
// next record's, held back for it, and ends the record short, as the end of
// the file does.  Blank lines before a record are passed over.
class ProviderLines final : public RecordSource {
 public:
  explicit ProviderLines(TextFile& file) noexcept;
  // The first line of the next record (the one held back, or the file's
  // next); the next call of next_record hands it out again.
  IoStatus start(std::string_view& line);
  // The record's first line, then the lines that continue it.
  IoStatus next_record(std::string_view& record) override;
  bool is_file() const noexcept override { return true; }
  std::string_view name() const noexcept override { return file_.name(); }
  // The record ran short: its values go on past its last line.
  bool cut() const noexcept { return cut_; }
  // The file line the record begins on (the header is line 1).
  std::size_t line() const noexcept { return line_; }

 private:
  TextFile& file_;
  std::string_view first_;
  IoStatus first_status_ = IoStatus::Ok;
  bool handed_ = false;
  bool content_ = false;  // a line of the record holds more than blanks
  bool cut_ = false;
  bool held_ = false;
  std::string_view held_line_;  // valid: the file is not read again until it is handed out
  std::size_t held_number_ = 0;
  std::size_t line_ = 0;
};

enum class RecordKind : std::uint8_t {
  End,               // no record left
  Stored,            // on its row
  StoredUnreadable,  // on its row, with the values its failed read left (reported)
  Unreadable,        // not read, or no date and hour: passed over (reported)
  ImpossibleTime,    // a date or hour no clock shows: passed over (reported)
  OutsideTable,      // before or after the table's hours: passed over
  ReadError,         // the file cannot be read
};

struct DataRecord {
  RecordKind kind = RecordKind::End;
  IoStatus status = IoStatus::Ok;  // of the record's read, or of the failed date or hour
  std::size_t line = 0;
  std::int32_t row = 0;
  std::int32_t unheld_values = 0;  // values stored as missing: not finite or too large for the table
};

// Takes one data record by the rules above and stores it (values in `p`,
// label in `t`); plain records by the quick road when `quick` (provider_record.h),
// every record by the general free-format read otherwise: both give the same.
DataRecord take_data_record(ProviderLines& lines, HourlyTable& t, ProviderData& p, bool quick);

}  // namespace kestrune

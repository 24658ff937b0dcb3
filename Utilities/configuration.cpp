#include "Utilities/configuration.h"

#include <cstddef>
#include <string>

#include "Utilities/layouts.h"
#include "Utilities/run_io.h"
#include "textrecords/formatted_io.h"
#include "textrecords/list_input.h"

namespace kestrune {
namespace {

// The last character of a file name's field on configuration lines 2 and 3.
constexpr std::size_t file_name_field_end = 72;
// The longest configuration line read: far more than any line can use.
constexpr std::size_t longest_configuration_line = std::size_t{64} << 10;

// The configuration file's records as a layout reads them, the last one kept
// for a look at what the layout leaves unread.
class KeptRecordSource final : public RecordSource {
 public:
  explicit KeptRecordSource(TextFile& file) noexcept : file_(file) {}
  IoStatus next_record(std::string_view& record) override {
    const IoStatus s = file_.next_record(record);
    last_ = ok(s) ? record : std::string_view();
    return s;
  }
  bool is_file() const noexcept override { return true; }
  std::string_view name() const noexcept override { return file_.name(); }
  std::string_view last() const noexcept { return last_; }

 private:
  TextFile& file_;
  std::string_view last_;
};

// A number that cannot be converted, in the key or in the configuration,
// ends the run: going on could only run another configuration, or fail
// later with a message that misleads.
void require_number(RunIo& io, IoStatus status, std::string_view name, std::string_view reason = {}) {
  if (status == IoStatus::ConversionError) throw RunStop{code(status), io_error_report(status, name)};
  require(io, status, name, reason);
}

// Configuration lines 2 and 3: a 12-character label, then a file name in
// characters 13 to 72; both go back to the console.  A name that goes on
// past character 72 would be used cut short, naming another file: the run
// stops before any file is touched.
void read_file_name_line(RunIo& io, TextFile& file, FixedText<12>& JUNK, FixedText<128>& name) {
  const InItem items[] = {in(JUNK), in(name)};
  KeptRecordSource source(file);
  require(io, formatted_read(source, layouts::file_name_line(), items), file);
  if (const std::string_view line = source.last(); line.size() > file_name_field_end) {
    if (const std::string_view rest = trim_blanks(line.substr(file_name_field_end)); !rest.empty()) {
      std::string message = "kestrune: ";
      message += file.name();
      message += " line ";
      message += std::to_string(file.records_read());
      message += ": the file name does not fit in characters 13 to 72 (it goes on with \"";
      for (const char ch : rest.substr(0, 40)) {
        const auto u = static_cast<unsigned char>(ch);
        message += (u < 0x20 || u == 0x7f) ? '?' : ch;
      }
      message += rest.size() > 40 ? "...\"" : "\"";
      message += "); use a name of at most 60 characters";
      stop_on_data_error(message);
    }
  }
  const OutItem echo[] = {out(JUNK), out(name)};
  (void)formatted_write(io.console, layouts::file_name_line(), echo);
}

}  // namespace

bool names_hourlysrc_file(std::string_view input_file_name) noexcept {
  return trim_trailing(input_file_name).ends_with("hourlysrc.txt");
}

void read_configuration(RunIo& io, std::string_view argument, Configuration& c) {
  // The argument as a 2048-character text: the key is its first four characters.
  FixedText<2048> LINE;
  LINE.assign(argument);

  {
    TextValueSource key_text(LINE);
    const InItem key[] = {in(c.YEAR_KEY)};
    require_number(io, formatted_read(key_text, layouts::key(), key), key_text.name());
  }
  {
    TextValueSink name(c.FLN.data(), c.FLN.size());
    const OutItem items[] = {out(c.YEAR_KEY), out("_Kestrune.cfg")};
    (void)formatted_write(name, layouts::configuration_name(), items);
  }
  say(io, {out(c.FLN.sub(1, 17))});

  // The status of the open is not looked at: a missing file shows at the
  // first read, which then fails with the status of the open.
  TextFile file;
  (void)file.open(path_in_run(io, c.FLN), OpenMode::ReadExisting, trim_blanks(c.FLN));
  // Its lines are short: a line longer than any of them can use is passed
  // over without being held, and read as a syntax error (59).
  file.limit_record_length(longest_configuration_line);
  require(io, list_read(file, {}), file);

  read_file_name_line(io, file, c.JUNK, c.INPUTFILENAME);
  read_file_name_line(io, file, c.JUNK, c.OUTPUTFILENAME);

  {
    const InItem items[] = {in(c.JUNK), in(c.NL)};
    require_number(io, list_read(file, items), file.name(), file.reason());
  }
  // A negative count runs as a table without locations.
  c.NL_given = c.NL;
  if (c.NL < 0) c.NL = 0;
  say(io, {out(c.JUNK.sub(1, 8)), out(c.NL)});

  {
    const InItem items[] = {in(c.JUNK)};
    require(io, list_read(file, items), file);
  }

  // Each name takes a line of its own: a count the rest of the file cannot
  // hold ends the run as reading the names would, at the end of the file,
  // without making room for names that are not there.
  if (const long long left = file.unread_bytes(); left >= 0 && 2LL * c.NL - 1 > left) {
    FixedText<4> name;
    for (std::int32_t i = 0; i < c.NL; ++i) {
      const InItem items[] = {in(name)};
      require(io, list_read(file, items), file);
    }
  }
  create_or_stop("**Allocation failed for gname**",
                 [&c] { c.GNAME.assign(static_cast<std::size_t>(c.NL), FixedText<4>()); });
  for (auto& name : c.GNAME) {
    const InItem items[] = {in(name)};
    require(io, list_read(file, items), file);
  }

  const OutItem names[] = {out(c.JUNK), out(std::span<const FixedText<4>>(c.GNAME))};
  const RepeatCount nl[] = {{"NL", c.NL}};
  (void)formatted_write(io.console, layouts::names_echo(), names, nl);

  require(io, file.close(), file);
}

}  // namespace kestrune

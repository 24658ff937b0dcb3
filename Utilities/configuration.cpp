// SPDX-License-Identifier: Apache-2.0
#include "Utilities/configuration.h"

#include <cstddef>
#include <string>
#include <utility>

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
  if (status == IoStatus::ConversionError) throw RunStop{code(status), io_error_report(io.program, status, name)};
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
      std::string message(io.program);
      message += ": ";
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

// The location count as line 4 gives it: its label, the count and the
// line it stands on.
struct NameCount {
  std::string label;
  std::int32_t count;
  std::size_t line;
};

// "2024_Kestrune.cfg line 4 says Locations: 3"
std::string count_said(const TextFile& file, const NameCount& count) {
  std::string text(file.name());
  text += " line ";
  text += std::to_string(count.line);
  text += " says ";
  text += count.label;
  text += ' ';
  text += std::to_string(count.count);
  return text;
}

// Name i (0 for the first) of the count.  A file that ends first is said in
// words before the report of the end of file ends the run.
void read_name(RunIo& io, TextFile& file, FixedText<4>& name, const NameCount& count, std::int32_t i) {
  const InItem items[] = {in(name)};
  const IoStatus s = list_read(file, items);
  if (s == IoStatus::EndOfFile) {
    io.errors << io.program << ": " << count_said(file, count) << " but only " << i
              << (i == 1 ? " name follows" : " names follow")
              << ": add the missing names, one per line, or lower the count\n";
  }
  require(io, s, file);
}

// Names after the counted ones are not used: one note lists them (the first
// word of each line left).
void note_names_not_used(RunIo& io, TextFile& file, const NameCount& count) {
  constexpr std::size_t names_shown = 10;
  std::string names;
  std::size_t more = 0;
  std::string_view record;
  while (ok(file.next_record(record))) {
    const std::string_view line = trim_blanks(record);
    if (line.empty()) continue;
    if (more++ >= names_shown) continue;
    if (!names.empty()) names += ", ";
    const std::string_view word = line.substr(0, line.find_first_of(" \t,/"));
    for (const char ch : word.substr(0, 20)) {
      const auto u = static_cast<unsigned char>(ch);
      names += (u < 0x20 || u == 0x7f) ? '?' : ch;
    }
  }
  if (more == 0) return;
  io.errors << io.program << ": note: " << count_said(file, count) << " and " << more
            << (more == 1 ? " more line follows" : " more lines follow") << ", not used: " << names
            << (more > names_shown ? ", ..." : "") << "; raise the count to use them as locations\n";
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
    const IoStatus read = formatted_read(key_text, layouts::key(), key);
    if (read == IoStatus::ConversionError) {
      // The report alone says only "input conversion error": first, why.
      std::string message(io.program);
      message += ": the key must be a number (its first four characters name the configuration: ";
      message += "2024 reads 2024_Kestrune.cfg), not \"";
      for (const char ch : argument.substr(0, 40)) {
        const auto u = static_cast<unsigned char>(ch);
        message += (u < 0x20 || u == 0x7f) ? '?' : ch;
      }
      message += argument.size() > 40 ? "...\"\n" : "\"\n";
      message += io_error_report(io.program, read, key_text.name());
      throw RunStop{code(read), std::move(message)};
    }
    require_number(io, read, key_text.name());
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
  const NameCount count{std::string(trim_blanks(c.JUNK.view())), c.NL, file.records_read()};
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
    for (std::int32_t i = 0; i < c.NL; ++i) read_name(io, file, name, count, i);
  }
  create_or_stop("**Allocation failed for gname**",
                 [&c] { c.GNAME.assign(static_cast<std::size_t>(c.NL), FixedText<4>()); });
  for (std::int32_t i = 0; i < c.NL; ++i) read_name(io, file, c.GNAME[static_cast<std::size_t>(i)], count, i);
  note_names_not_used(io, file, count);

  const OutItem names[] = {out(c.JUNK), out(std::span<const FixedText<4>>(c.GNAME))};
  const RepeatCount nl[] = {{"NL", c.NL}};
  (void)formatted_write(io.console, layouts::names_echo(), names, nl);

  require(io, file.close(), file);
}

}  // namespace kestrune

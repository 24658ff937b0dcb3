#include "Utilities/configuration.h"

#include <new>

#include "Utilities/layouts.h"
#include "Utilities/run_io.h"
#include "textrecords/formatted_io.h"
#include "textrecords/list_input.h"

namespace kestrune {
namespace {

// Configuration lines 2 and 3: a 12-character label, then a file name in
// characters 13 to 72; both go back to the console.
void read_file_name_line(RunState& run, TextFile& file, FixedText<128>& name) {
  Configuration& c = run.config;
  const InItem items[] = {in(c.JUNK), in(name)};
  require(run, formatted_read(file, layouts::file_name_line(), items), file);
  const OutItem echo[] = {out(c.JUNK), out(name)};
  (void)formatted_write(run.console, layouts::file_name_line(), echo);
}

}  // namespace

bool names_hourlysrc_file(std::string_view input_file_name) noexcept {
  return trim_trailing(input_file_name).ends_with("hourlysrc.txt");
}

void read_configuration(RunState& run) {
  Configuration& c = run.config;
  run.LINE.assign(run.env.argument.value_or(std::string()));

  {
    TextValueSource key_text(run.LINE);
    const InItem key[] = {in(c.YEAR_KEY)};
    require(run, formatted_read(key_text, layouts::key(), key), key_text.name());
  }
  {
    TextValueSink name(c.FLN.data(), c.FLN.size());
    const OutItem items[] = {out(c.YEAR_KEY), out(std::string_view("_Kestrune.cfg"))};
    (void)formatted_write(name, layouts::configuration_name(), items);
  }
  say(run, {out(c.FLN.sub(1, 17))});

  // The status of the open is not looked at: a missing file shows at the
  // first read, which then fails with the status of the open.
  TextFile file;
  (void)file.open(path_in_run(run, c.FLN), OpenMode::ReadExisting, trim_blanks(c.FLN));
  require(run, list_read(file, {}), file);

  read_file_name_line(run, file, c.INPUTFILENAME);
  read_file_name_line(run, file, c.OUTPUTFILENAME);

  {
    const InItem items[] = {in(c.JUNK), in(c.NL)};
    require(run, list_read(file, items), file);
  }
  // A negative count runs as a table without locations.
  if (c.NL < 0) c.NL = 0;
  say(run, {out(c.JUNK.sub(1, 8)), out(c.NL)});

  {
    const InItem items[] = {in(c.JUNK)};
    require(run, list_read(file, items), file);
  }

  try {
    c.GNAME.assign(static_cast<std::size_t>(c.NL), FixedText<4>());
  } catch (const std::bad_alloc&) {
    stop("**Allocation failed for gname**");
  } catch (const std::length_error&) {
    stop("**Allocation failed for gname**");
  }
  for (auto& name : c.GNAME) {
    const InItem items[] = {in(name)};
    require(run, list_read(file, items), file);
  }

  const OutItem names[] = {out(c.JUNK), out(std::span<const FixedText<4>>(c.GNAME))};
  const RepeatCount nl[] = {{"NL", c.NL}};
  (void)formatted_write(run.console, layouts::names_echo(), names, nl);

  require(run, file.close(), file);
}

}  // namespace kestrune

// SPDX-License-Identifier: Apache-2.0
// The hourly table file: loaded (or created) at the start of a run and
// rewritten whole at its end.
#pragma once

#include "Utilities/merge_changes.h"
#include "Utilities/run_io.h"
#include "Utilities/run_locks.h"
#include "Utilities/run_state.h"

namespace kestrune {

// Loads the existing table file named in the configuration, or creates it
// with placeholder rows, once its directory is locked; sets NHOURS and writes
// the summary lines.  A dry run leaves the table's directory as it is: a
// missing table is set up in memory as it would be created, and leftover
// temporary files stay.
// A revert has nothing to put back into a table that does not exist: with
// MissingTable::Refuse a missing table is a table that cannot be opened.
enum class MissingTable { Create, Refuse };
// With RowValues::LeftInFile (a merge's load) a row whose text is what
// writing its values would give (tablefile/canonical_cells.h) is not read:
// its label is, and the row is noted in `in_file` for the rewrite.  With
// RowValues::Read every row's values are read into FLOW.
enum class RowValues { Read, LeftInFile };

// How a merge loads the table.  A merge that notes no changes (`noted`
// false) leaves rows in the file: the rewrite copies those no record
// touches and splices the cells the merge replaces into the others, so it
// reads and writes only the values that change.  One that notes them
// compares every merged row's values before and after, so there leaving
// rows in the file pays only when the provider's file can touch a small
// part of the table (a daily file): rows are left in the file unless the
// provider's file is at least an eighth of the table's size.  All ways
// write the same table.
RowValues row_values_for_merge(const RunIo& io, const Configuration& c, bool noted);
void load_or_create_table_file(RunIo& io, RunLocks& locks, const Configuration& c, HourlyTable& t,
                               MissingTable missing = MissingTable::Create, RowValues values = RowValues::Read);

// Writes the header and rows 1 ... NHOURS, merging the provider's values into
// each row just before it is written.  The new table goes to a temporary file
// beside the old one and replaces it only once it is complete and on disk.
// With `changes`, every row's cells are compared before and after its merge
// and counted there.  A dry run only merges and counts: it writes nothing.
// A row the load left in the file is read again from it: copied as it
// stands when no record touches it, its values read when one does.  When
// the file no longer holds what the load read, the run stops (status 65)
// and the table is left as it is.
void rewrite_table_file(RunIo& io, const Configuration& c, HourlyTable& t, const ProviderData& p,
                        MergeChanges* changes = nullptr);

// Writes the header and rows 1 ... NHOURS as the table holds them (a
// revert's), replacing the file as the rewrite above does.  A dry run
// writes nothing.
void write_table_file(RunIo& io, const Configuration& c, HourlyTable& t);

}  // namespace kestrune

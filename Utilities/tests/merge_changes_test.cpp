// SPDX-License-Identifier: Apache-2.0
// What a merge changes, cell by cell: the counts of the change summary and
// the records of the changes file.
#include "Utilities/merge_changes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Utilities/location_matching.h"
#include "Utilities/run_state.h"
#include "common/tests/test_names.h"

namespace kestrune::test {
namespace {

constexpr float missing = missing_value;
const float nan = std::numeric_limits<float>::quiet_NaN();

struct CellCase {
  const char* what;
  float table;         // the cell before the merge
  float provider;      // the provider's value for it
  const char* kind;    // "filled", "replaced" or "kept"
  const char* record;  // the changes file record of row 62, location RIV1; "" when unchanged
};

class ChangedCells : public ::testing::TestWithParam<CellCase> {};

// One location fed by provider column 1, one row (row 62 of 2024:
// 2024-01-03T14:00) merged as the run merges it.
TEST_P(ChangedCells, AreCountedAndRecordedAsTheTableWouldChange) {
  const CellCase& c = GetParam();
  std::vector<float> flows{c.table};
  const std::vector<float> provider{c.provider};
  const std::vector<std::int32_t> jentry{1};
  MergeChanges changes(1, true);
  changes.before()[0] = flows[0];
  merge_row(flows, provider, jentry);
  changes.note_row(62, flows);

  const LocationChanges& counts = changes.locations()[0];
  const std::string kind = c.kind;
  EXPECT_EQ(counts.filled, kind == "filled" ? 1 : 0) << c.what;
  EXPECT_EQ(counts.replaced, kind == "replaced" ? 1 : 0) << c.what;
  EXPECT_EQ(counts.kept, kind == "kept" ? 1 : 0) << c.what;
  EXPECT_EQ(counts.first_row, kind == "kept" ? 0 : 62) << c.what;
  EXPECT_EQ(counts.last_row, counts.first_row) << c.what;
  std::string record;
  if (!changes.cells().empty()) ChangesRecords(2024).record(record, changes.cells()[0], "RIV1");
  EXPECT_EQ(record, c.record) << c.what;
  EXPECT_EQ(changes.cells().size(), kind == "kept" ? 0U : 1U) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedCells,
    ::testing::Values(
        CellCase{"fill", missing, 12.5F, "filled", "2024-01-03T14:00,RIV1,,12.500"},
        CellCase{"replace", 3.0F, 4.25F, "replaced", "2024-01-03T14:00,RIV1,3.000,4.250"},
        CellCase{"equal value", 3.0F, 3.0F, "kept", ""},
        CellCase{"another float written alike", 12.5F, 12.5001F, "kept", ""},
        CellCase{"the third decimal differs", 12.5F, 12.501F, "replaced", "2024-01-03T14:00,RIV1,12.500,12.501"},
        CellCase{"half a thousandth apart, written alike", 1.0F, 1.0005F, "kept", ""},
        CellCase{"just over a thousandth apart", 1.0F, 1.0011F, "replaced", "2024-01-03T14:00,RIV1,1.000,1.001"},
        CellCase{"negative provider value", 3.0F, -5.0F, "kept", ""}, CellCase{"zero", missing, 0.0F, "kept", ""},
        CellCase{"missing provider value", 3.0F, missing, "kept", ""},
        CellCase{"missing over missing", missing, missing, "kept", ""},
        CellCase{"not a number", missing, nan, "kept", ""},
        CellCase{"too large for the table", 1.0F, 1.0e9F, "kept", ""},
        CellCase{"largest value the table holds", missing, 99999992.0F, "filled",
                 "2024-01-03T14:00,RIV1,,99999992.000"},
        CellCase{"an old value too wide for the field", 1.0e10F, 2.0F, "replaced",
                 "2024-01-03T14:00,RIV1,10000000000.000,2.000"},
        CellCase{"an old value below -10000000", -2.0e7F, 2.0F, "replaced",
                 "2024-01-03T14:00,RIV1,-20000000.000,2.000"},
        CellCase{"a small value", 0.0F, 0.0004F, "kept", ""},
        CellCase{"ties to even as the table", 0.0F, 0.0625F, "replaced", "2024-01-03T14:00,RIV1,0.000,0.062"}),
    kestrune::test_names::ByWhat());

// Three locations over several rows: each keeps its own counts and first
// and last changed row; a location without a provider column (JENTRY 0)
// and one added at the end of the table count their cells too.
TEST(MergeChangesTable, CountsEachLocationOverTheRows) {
  const std::vector<std::int32_t> jentry{2, 0, 1};
  // Rows of three flows and provider rows of two columns.
  const std::vector<std::vector<float>> table{
      {1.0F, 5.0F, missing}, {missing, 5.0F, missing}, {2.0F, missing, missing}, {missing, 5.0F, 7.0F}};
  const std::vector<std::vector<float>> provider{{-1.0F, 1.0F}, {8.0F, 3.0F}, {missing, missing}, {7.0F, 9.5F}};
  MergeChanges changes(3, true);
  for (std::size_t r = 0; r < table.size(); ++r) {
    std::vector<float> flows = table[r];
    std::copy(flows.begin(), flows.end(), changes.before().begin());
    merge_row(flows, provider[r], jentry);
    changes.note_row(static_cast<std::int32_t>(r + 1), flows);
  }
  const auto& c = changes.locations();
  // Location 1: row 1 equal (1.0), row 2 filled with 3, row 3 missing provider, row 4 filled with 9.5.
  EXPECT_EQ(c[0].filled, 2);
  EXPECT_EQ(c[0].replaced, 0);
  EXPECT_EQ(c[0].kept, 2);
  EXPECT_EQ(c[0].first_row, 2);
  EXPECT_EQ(c[0].last_row, 4);
  // Location 2: no provider column.
  EXPECT_EQ(c[1].kept, 4);
  EXPECT_EQ(c[1].first_row, 0);
  // Location 3: row 1 negative, row 2 filled with 8, row 3 missing, row 4 equal (7).
  EXPECT_EQ(c[2].filled, 1);
  EXPECT_EQ(c[2].kept, 3);
  EXPECT_EQ(c[2].first_row, 2);
  EXPECT_EQ(c[2].last_row, 2);

  std::vector<std::string> records;
  const std::vector<std::string> names{"RIV1", "LAK2", "NEW"};
  ChangesRecords writer(2024);
  for (const ChangedCell& cell : changes.cells()) {
    std::string record;
    writer.record(record, cell, names[static_cast<std::size_t>(cell.location)]);
    records.push_back(record);
  }
  EXPECT_EQ(records, (std::vector<std::string>{"2024-01-01T02:00,RIV1,,3.000", "2024-01-01T02:00,NEW,,8.000",
                                               "2024-01-01T04:00,RIV1,,9.500"}));
}

TEST(MergeChangesTable, CountsWithoutKeepingCellsWhenNoFileIsAsked) {
  MergeChanges changes(1, false);
  std::vector<float> flows{missing};
  changes.before()[0] = flows[0];
  flows[0] = 2.0F;
  changes.note_row(1, flows);
  EXPECT_EQ(changes.locations()[0].filled, 1);
  EXPECT_TRUE(changes.cells().empty());
}

struct SummaryCase {
  LocationChanges counts;
  std::int32_t year;
  const char* line;
};

class ChangeSummaryLines : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(ChangeSummaryLines, NameTheCountsAndTheHoursOfTheFirstAndLastChange) {
  EXPECT_EQ(change_summary_line("RIV1", GetParam().counts, GetParam().year), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeSummaryLines,
    ::testing::Values(
        SummaryCase{{12, 3, 8769, 1441, 1455},
                    2024,
                    " RIV1: 12 filled, 3 replaced, 8769 left as they are, first change 2024-03-01T01:00, last "
                    "2024-03-01T15:00"},
        SummaryCase{{0, 0, 8784, 0, 0}, 2024, " RIV1: 0 filled, 0 replaced, 8784 left as they are"},
        // The last row of a year is the hour ending at midnight of 1 January.
        SummaryCase{{1, 0, 8759, 8760, 8760},
                    2023,
                    " RIV1: 1 filled, 0 replaced, 8759 left as they are, first change 2024-01-01T00:00, last "
                    "2024-01-01T00:00"}),
    [](const auto& p) { return kestrune::test_names::numbered_case_name(p.index, p.param.line); });

TEST(ChangeSummaryLine, ShowsABlankNameAsBlank) {
  EXPECT_EQ(change_summary_line("", {}, 2024), " (blank): 0 filled, 0 replaced, 0 left as they are");
}

TEST(ChangesRecord, QuotesANameThatHoldsAComma) {
  std::string record;
  ChangesRecords(2024).record(record, {1, 0, 1.0F, 2.0F}, "A,B");
  EXPECT_EQ(record, "2024-01-01T01:00,\"A,B\",1.000,2.000");
}

}  // namespace
}  // namespace kestrune::test

// SPDX-License-Identifier: Apache-2.0
// Canonical cells: every text the check takes reads back to itself through
// the general rules of reading and writing an F12.3 field, so copying it is
// writing it; the texts just outside the shape are refused; the check of
// four cells at once is the check of one at a time.
#include "tablefile/canonical_cells.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <span>
#include <string>

#include "tablefile/table_format.h"
#include "textrecords/edit_input.h"
#include "textrecords/edit_output.h"

namespace kestrune::test {
namespace {

// The canonical text of n thousandths (negative when asked and n > 0),
// right-justified in twelve characters.
std::string canonical_text(std::uint32_t n, bool negative) {
  std::string digits = std::to_string(n / 1000) + '.';
  const std::uint32_t fraction = n % 1000;
  digits += static_cast<char>('0' + fraction / 100);
  digits += static_cast<char>('0' + fraction / 10 % 10);
  digits += static_cast<char>('0' + fraction % 10);
  if (negative) digits.insert(0, 1, '-');
  return std::string(12 - digits.size(), ' ') + digits;
}

// The check of a row of eight copies of the field by each road: all eight
// at once on AVX2 where the machine has it (the field in each of the
// group's places), or four at once on SSE2.  True when both take it, false
// when neither does.
bool in_a_row(const std::string& field) {
  const std::string cell = field.substr(0, 12);
  std::string row = "2026-01-01 01:00";
  for (int i = 0; i < 8; ++i) row += cell;
  const bool quickest = canonical_row(row, 8);
  EXPECT_EQ(canonical_row(row, 8, CellRoads::WithoutAvx2), quickest) << row << ';';
  return quickest;
}

// What the general rules do with a field: read it, write the value back.
std::string written_back(const std::string& field) {
  float value = 0.0F;
  if (!ok(read_real_field_general(std::string_view(field).substr(0, 12), table_value_decimals, value))) return "?";
  std::string text;
  write_real_field_general(text, value, table_value_width, table_value_decimals);
  return text;
}

// Whether read_canonical_row gives a cell the float the general reading
// gives, bit for bit.
bool converts_as_read(const std::string& field) {
  float general = 0.0F;
  if (!ok(read_real_field_general(std::string_view(field).substr(0, 12), table_value_decimals, general))) return false;
  float quick = 0.0F;
  read_canonical_row("2026-01-01 01:00" + field.substr(0, 12), std::span<float>(&quick, 1));
  return std::bit_cast<std::uint32_t>(quick) == std::bit_cast<std::uint32_t>(general);
}

// The canonical texts of n thousandths: the check takes them and the
// general rules give them back.
void check_canonical(std::uint32_t n) {
  for (const bool negative : {false, true}) {
    if (negative && n == 0) continue;
    const std::string field = canonical_text(n, negative);
    ASSERT_TRUE(canonical_cell(field.data())) << field << ';';
    ASSERT_TRUE(in_a_row(field)) << field << ';';
    ASSERT_EQ(written_back(field), field.substr(0, 12)) << field << ';';
    ASSERT_TRUE(converts_as_read(field)) << field << ';';
  }
}

// Every n from 0 by `step`, and the last below the bound.
void sweep(std::uint32_t step) {
  constexpr auto end = static_cast<std::uint32_t>(canonical_bound) * 1000;
  for (std::uint32_t n = 0; n < end; n += step) {
    check_canonical(n);
    if (::testing::Test::HasFatalFailure()) return;
  }
  check_canonical(end - 1);
}

// All 32,767,999 of them take a few seconds: the sweep is part of every
// test run.  Under AddressSanitizer, which looks for faults of memory rather
// than of arithmetic and runs it thirty times slower, every 13th.
TEST(CanonicalCells, EveryCanonicalTextReadsBackToItself) {
#if defined(__SANITIZE_ADDRESS__)
  sweep(13);
#else
  sweep(1);
#endif
}

// From the bound to 99999.999, by `step`: the check takes exactly the texts
// the general rules give back as they stand.
void sweep_beyond_bound(std::uint32_t step) {
  for (std::uint32_t n = static_cast<std::uint32_t>(canonical_bound) * 1000; n < 100'000'000; n += step) {
    for (const bool negative : {false, true}) {
      const std::string field = canonical_text(n, negative);
      const bool comes_back = written_back(field) == field.substr(0, 12);
      ASSERT_EQ(canonical_cell(field.data()), comes_back) << field << ';';
      if (comes_back) {
        ASSERT_TRUE(converts_as_read(field)) << field << ';';
      }
      ASSERT_EQ(in_a_row(field), comes_back) << field << ';';
    }
  }
}

TEST(CanonicalCells, BeyondTheBoundTheCheckTakesWhatComesBack) { sweep_beyond_bound(101); }

#ifdef KESTRUNE_EXHAUSTIVE
TEST(CanonicalCells, EveryTextBeyondTheBoundIsTakenExactlyWhenItComesBack) { sweep_beyond_bound(1); }
#endif

struct CellCase {
  const char* field;  // twelve characters, then ';'
  bool canonical;
};

class CellShapes : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellShapes, TheCheckTakesOnlyTextsThatReadBackToThemselves) {
  const std::string field = std::string(GetParam().field).substr(0, 12);
  ASSERT_EQ(std::string(GetParam().field).size(), 13U);
  EXPECT_EQ(canonical_cell(field.data()), GetParam().canonical);
  EXPECT_EQ(in_a_row(field), GetParam().canonical);
  // Every text refused here would not come back as it stands, or is no
  // number the plain road reads; each taken one does.
  if (GetParam().canonical) {
    EXPECT_EQ(written_back(field), field.substr(0, 12));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CellShapes,
                         ::testing::Values(CellCase{"       0.000;", true}, CellCase{"    -999.000;", true},
                                           CellCase{"   16383.999;", true}, CellCase{"  -16383.999;", true},
                                           CellCase{"      -0.001;", true}, CellCase{"   10000.000;", true},
                                           // beyond the bound: the floats there are too far apart
                                           CellCase{"   16384.001;", false}, CellCase{"   99999.999;", false},
                                           CellCase{"  -16384.001;", false}, CellCase{"  123456.000;", false},
                                           // beyond it, those whose float is written as they stand
                                           CellCase{"   16384.000;", true}, CellCase{"   16384.002;", true},
                                           CellCase{"  -65536.125;", true}, CellCase{"   99999.992;", true},
                                           // written back otherwise: a signed zero, leading zeros, no 0
                                           CellCase{"      -0.000;", false}, CellCase{"      00.500;", false},
                                           CellCase{"    0012.500;", false}, CellCase{"        .500;", false},
                                           CellCase{"       -.500;", false}, CellCase{"     +12.500;", false},
                                           // not the shape of a written value
                                           CellCase{"      12.50 ;", false}, CellCase{"     12.5000;", false},
                                           CellCase{"     1 2.500;", false}, CellCase{"-      1.000;", false},
                                           CellCase{"     --1.000;", false}, CellCase{"      1-.000;", false},
                                           CellCase{"\t      1.000;", false}, CellCase{"      12,500;", false},
                                           CellCase{"            ;", false}, CellCase{"     1.2e3  ;", false},
                                           CellCase{"   12.500   ;", false}, CellCase{"      1.2345;", false}));

// Random fields over the characters that matter, biased to the shape.
class RandomCells {
 public:
  std::string next() {
    std::string field =
        canonical_text(static_cast<std::uint32_t>(random_() % 17'000'000), random_() % 2 == 0).substr(0, 12);
    for (char& c : field) {
      if (keep_(random_) == 0) c = alphabet_[pick_(random_)];
    }
    return field;
  }

 private:
  std::mt19937 random_{20261214};
  std::string alphabet_ = "  -0123456789.+x\t\x80";
  std::uniform_int_distribution<std::size_t> pick_{0, alphabet_.size() - 1};
  std::uniform_int_distribution<int> keep_{0, 3};
};

TEST(CanonicalCells, FourAtOnceIsOneAtATime) {
  RandomCells cells;
  for (int i = 0; i < 500'000; ++i) {
    std::string row = "2026-01-01 01:00";
    bool every_cell = true;
    for (int c = 0; c < 4; ++c) {
      const std::string field = cells.next();
      every_cell = every_cell && canonical_cell(field.data());
      row += field;
      if (canonical_cell(field.data())) {
        ASSERT_EQ(written_back(field), field) << field << ';';
      }
    }
    ASSERT_EQ(canonical_row(row, 4), every_cell) << row << ';';
    ASSERT_EQ(canonical_row(row, 4, CellRoads::WithoutAvx2), every_cell) << row << ';';
  }
}

TEST(CanonicalCells, ARowIsCanonicalExactlyWhenEveryCellIs) {
  // Rows of one to 24 cells, most of them canonical so that a row of
  // several is often canonical too: each checked eight or four cells at once
  // where it can be, and the rest one by one.
  RandomCells cells;
  std::mt19937 random(4711);
  int canonical_rows = 0;
  for (int i = 0; i < 300'000; ++i) {
    const std::size_t n = 1 + random() % 24;
    std::string row = "2026-01-01 01:00";
    bool every_cell = true;
    for (std::size_t c = 0; c < n; ++c) {
      std::string field = cells.next();
      if (random() % 32 != 0)
        field = canonical_text(static_cast<std::uint32_t>(random() % 20'000'000), random() % 2).substr(0, 12);
      every_cell = every_cell && canonical_cell(field.c_str());
      row += field;
    }
    canonical_rows += every_cell ? 1 : 0;
    ASSERT_EQ(canonical_row(row, n), every_cell) << row << ';';
    ASSERT_EQ(canonical_row(row, n, CellRoads::WithoutAvx2), every_cell) << row << ';';
  }
  EXPECT_GT(canonical_rows, 10'000);
}

TEST(CanonicalCells, ARowIsCanonicalWhenItsLengthAndEveryCellAre) {
  const std::string label = "2026-01-01 01:00";
  const std::string good = label + "      12.500    -999.000       0.001";
  EXPECT_TRUE(canonical_row(good, 3));
  EXPECT_FALSE(canonical_row(good, 2));
  EXPECT_FALSE(canonical_row(good + " ", 3));
  EXPECT_FALSE(canonical_row(label + "      12.500    -999.000      -0.000", 3));
  EXPECT_FALSE(canonical_row(label + "      12.5      -999.000       0.001", 3));
  EXPECT_TRUE(canonical_row(label, 0));
}

}  // namespace
}  // namespace kestrune::test

// SPDX-License-Identifier: Apache-2.0
// Plain provider records on the quick road against the free-format read they
// shortcut, and the records that must go the general way.
#include "Utilities/provider_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Utilities/provider_file.h"
#include "Utilities/provider_rules.h"
#include "Utilities/tests/run_fixture.h"
#include "common/gregorian_calendar.h"
#include "textrecords/fixed_text.h"
#include "textrecords/list_input.h"
#include "textrecords/tests/memory_records.h"

namespace kestrune {
namespace {

std::int32_t read_integer(std::string_view text) {
  TextValueSource source(text);
  std::int32_t v = -12345;
  const InItem item[] = {in(v)};
  return ok(list_read(source, item)) ? v : -12345;
}

// A record of the provider's shape, now and then with a character changed.
std::string random_record(std::mt19937& gen, std::size_t columns, bool damage) {
  const auto u = [&gen](unsigned n) { return static_cast<unsigned>(gen() % n); };
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:00", 2000 + u(30), 1 + u(12), 1 + u(28), u(24));
  std::string record = stamp;
  const char* separators[] = {" ", "  ", "\t", " \t "};
  for (std::size_t i = 0; i < columns + u(2); ++i) {
    record += separators[u(4)];
    char value[64];
    const unsigned kind = u(7);
    if (kind == 0) {
      std::snprintf(value, sizeof value, "-999.0");
    } else if (kind == 6) {
      // Integers and the other shapes providers write, up to the longest token taken.
      const char* shapes[] = {"-999", "0", "0.000", "-0", "+5", "00012", "12345678", "123456789012345", ".5", "5."};
      std::snprintf(value, sizeof value, "%s", shapes[u(sizeof shapes / sizeof shapes[0])]);
    } else if (kind == 1) {
      std::snprintf(value, sizeof value, "%u", u(100000));
    } else {
      const int decimals = static_cast<int>(1 + kind % 3);
      const unsigned limit = decimals == 1 ? 10 : decimals == 2 ? 100 : 1000;
      std::snprintf(value, sizeof value, "%s%u.%0*u", u(5) == 0 ? "-" : "", u(100000), decimals, u(limit));
    }
    record += value;
  }
  if (damage) {
    const char odd[] = {' ', ',', '/', 'x', '.', '-', '+', 'E', '*', '1', '\'', 'T'};
    record[u(static_cast<unsigned>(record.size()))] = odd[u(sizeof odd)];
    if (u(3) == 0) record.resize(u(static_cast<unsigned>(record.size())));
  }
  return record;
}

TEST(PlainProviderRecord, GivesWhatTheFreeFormatReadGives) {
  std::mt19937 gen(8);
  int plain = 0;
  for (int n = 0; n < 30000; ++n) {
    const std::size_t columns = gen() % 6;
    const std::string record = random_record(gen, columns, n % 2 == 0);
    PlainRecordStart start;
    std::vector<float> quick(columns, 47.0F);
    if (!scan_plain_start(record, start)) continue;
    const bool converted = convert_plain_values(start.values, quick);
    // The cheap check agrees with the conversion (the conversion also refuses
    // the rare tie it cannot decide, which the general way then takes).
    if (converted) {
      EXPECT_TRUE(check_plain_values(start.values, columns)) << record;
    }
    if (!converted) continue;
    ++plain;

    ProviderField stuff1, stuff2;
    std::vector<float> general(columns, -999.0F);
    MemoryRecords source({record, "NEXT 1 2 3 4 5 6"});
    const InItem items[] = {in(stuff1), in(stuff2), in(std::span<float>(general))};
    ASSERT_EQ(list_read(source, items), IoStatus::Ok) << record;
    ASSERT_EQ(source.consumed(), 1U) << record;
    EXPECT_EQ(stuff1.view(), ProviderField(start.date).view()) << record;
    EXPECT_EQ(stuff2.view(), ProviderField(start.time).view()) << record;
    EXPECT_EQ(read_integer(stuff1.sub(1, 4)), start.year) << record;
    EXPECT_EQ(read_integer(stuff1.sub(6, 7)), start.month) << record;
    EXPECT_EQ(read_integer(stuff1.sub(9, 10)), start.day) << record;
    EXPECT_EQ(read_integer(stuff2.sub(1, 2)), start.hour) << record;
    for (std::size_t i = 0; i < columns; ++i) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(quick[i]), std::bit_cast<std::uint32_t>(general[i])) << record;
    }
  }
  EXPECT_GT(plain, 10000);
}

// The check in blocks of 64 characters against the check character by
// character, on long records with every kind of damage at every place.
TEST(PlainProviderRecord, CheckInBlocksIsTheCheckOneByOne) {
  std::mt19937 gen(77);
  const char odd[] = {' ', '\t', '.', '-', '+', '5', 'x', ',', '/', '0', '.', '-'};
  int plain = 0;
  for (int n = 0; n < 40000; ++n) {
    const std::size_t columns = gen() % 40;
    std::string text;
    for (std::size_t i = 0; i < columns; ++i) {
      if (i > 0) text += gen() % 5 == 0 ? "  " : " ";
      const unsigned kind = static_cast<unsigned>(gen() % 8);
      if (kind == 0) {
        text += std::string(1 + gen() % 20, '7');  // long digit runs, up to past 16 characters
      } else if (kind == 1) {
        text += "-999.0";
      } else {
        text += std::to_string(gen() % 100000) + "." + std::to_string(gen() % 1000);
      }
    }
    const int changes = static_cast<int>(gen() % 3);
    for (int c = 0; c < changes && !text.empty(); ++c) text[gen() % text.size()] = odd[gen() % sizeof odd];
    const std::size_t count = gen() % 4 == 0 ? columns + 1 - gen() % 3 : columns;
    const bool one_by_one = check_plain_values_one_by_one(text, count);
    ASSERT_EQ(check_plain_values(text, count), one_by_one) << '"' << text << "\" " << count;
    plain += one_by_one ? 1 : 0;
  }
  EXPECT_GT(plain, 5000);
}

TEST(PlainProviderRecord, LeavesEveryOtherRecordToTheGeneralWay) {
  struct Case {
    const char* record;
    std::size_t columns;
  };
  const Case cases[] = {
      {"2024-01-01 03:00 1 2", 3},                   // too few values: the read goes on into the next record
      {"2024-01-01 03:00 1,,3", 3},                  // a null value
      {"2024-01-01 03:00 1 2*", 3},                  // a repeat count
      {"2024-01-01 03:00 1 / 3", 3},                 // a slash
      {"2024-01-01 03:00 1 x 3", 3},                 // not a number
      {"2024-01-01 03:00 1 1E5 3", 3},               // an exponent
      {"2024-01-01 03:00 1 .T 3", 3},                // a truth value
      {"2024-01-01 03:00 1 '2' 3", 3},               // quoted
      {"2024-01-01 03:00 1 1234567890123456 3", 3},  // 16 digits
      {"2024-01-01 5:00 1 2 3", 3},                  // the hour is one digit
      {"2024-1-01 05:00 1 2 3", 3},
      {"2024*01-01 05:00 1 2 3", 3},  // a repeat count of 2024
      {"05*2 2024-01-01 05:00 1 2 3", 3},
      {"2024-01-01 05:00:00.000000000000 1 2 3", 3},  // a time token longer than its item
      {"", 0},
      {"   ", 0},
      {"2024-01-01,05:00 1 2 3", 3},
  };
  for (const Case& c : cases) {
    PlainRecordStart start;
    std::vector<float> values(c.columns);
    const bool plain = scan_plain_start(c.record, start) && convert_plain_values(start.values, values);
    EXPECT_FALSE(plain) << c.record;
    EXPECT_FALSE(scan_plain_start(c.record, start) && check_plain_values(start.values, c.columns)) << c.record;
  }
  // What follows the last value is not read.
  PlainRecordStart start;
  std::vector<float> values(2);
  ASSERT_TRUE(scan_plain_start("  2024-01-01T 05h 1.5\t-2,x y z", start));
  EXPECT_EQ(start.date, "2024-01-01T");
  EXPECT_EQ(start.time, "05h");
  ASSERT_TRUE(convert_plain_values(start.values, values));
  EXPECT_EQ(values, (std::vector<float>{1.5F, -2.0F}));
  ASSERT_TRUE(scan_plain_start("2024-01-01 05:00", start));
  EXPECT_TRUE(check_plain_values(start.values, 0));
  EXPECT_FALSE(check_plain_values(start.values, 1));
}

// A provider file's data lines as loggers and hand edits leave them: plain
// records, short ones, wrapped ones, blank lines, impossible dates and hours,
// other years, values the table cannot hold, damaged characters.
std::string random_provider_line(std::mt19937& gen, std::size_t columns) {
  const auto u = [&gen](unsigned n) { return static_cast<unsigned>(gen() % n); };
  const unsigned shape = u(20);
  if (shape == 0) return u(2) == 0 ? "" : " \t ";
  if (shape == 1) return "  " + std::to_string(u(1000)) + ".5 " + std::to_string(u(9));  // values only
  char stamp[64];
  const bool odd_time = shape == 2;
  std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u", u(8) == 0 ? 2023 + u(3) : 2024,
                odd_time ? u(15) : 1 + u(12), odd_time ? u(33) : 1 + u(28), odd_time ? u(27) : u(25),
                u(4) == 0 ? 30U : 0U);
  std::string line = stamp;
  const std::size_t values = shape == 3 ? u(static_cast<unsigned>(columns) + 1) : columns + (shape == 4 ? 2U : 0U);
  for (std::size_t i = 0; i < values; ++i) {
    line += u(4) == 0 ? "\t" : " ";
    const unsigned kind = u(16);
    if (kind == 0) {
      line += "-999.0";
    } else if (kind == 1) {
      const char* wide[] = {"99999992", "99999999.9", "123456789.0", "100000000", "-9999999", "-10000000",
                            "NaN",      "+Inf",       "1e39",        "-Inf",      "1E8",      "0"};
      line += wide[u(sizeof wide / sizeof wide[0])];
    } else {
      line += std::to_string(u(100000)) + "." + std::to_string(u(1000));
    }
  }
  if (shape == 5 && !line.empty()) {
    const char odd[] = {' ', ',', '/', 'x', '.', '-', '*', '\''};
    line[u(static_cast<unsigned>(line.size()))] = odd[u(sizeof odd)];
  }
  return line;
}

// One run of the data records of `path` by one road.
struct RoadResult {
  std::vector<DataRecord> records;
  std::vector<float> QVFLOW;
  std::vector<TableLabel> labels;
};

RoadResult read_by_road(const std::filesystem::path& path, std::size_t columns, bool quick) {
  RoadResult result;
  HourlyTable t;
  t.JDAY1 = JULIAN(2024, 1, 1);
  t.NHOURS = 8784;
  ProviderData p;
  p.NCOL = static_cast<std::int32_t>(columns);
  p.VALUE.assign(columns, -999.0F);
  p.QVFLOW.allocate(8784 * columns, Filling::Rows);
  p.stored.assign(8785, 0);
  EXPECT_TRUE(ok(p.file.open(path, OpenMode::ReadExisting, "provider")));
  std::string_view header;
  EXPECT_TRUE(ok(p.file.next_record(header)));
  ProviderLines lines(p.file);
  for (;;) {
    const DataRecord r = take_data_record(lines, t, p, quick);
    if (r.kind == RecordKind::End || r.kind == RecordKind::ReadError) break;
    result.records.push_back(r);
  }
  // Rows no record filled hold nothing: they read as the missing marker.
  for (std::int32_t k = 1; k <= 8784; ++k) {
    if (p.has_row(k)) {
      const std::span<const float> row = p.row(k);
      result.QVFLOW.insert(result.QVFLOW.end(), row.begin(), row.end());
    } else {
      result.QVFLOW.insert(result.QVFLOW.end(), columns, -999.0F);
    }
  }
  result.labels.assign(t.DATE_TIME.begin(), t.DATE_TIME.end());
  return result;
}

// Whole files through the quick road and through the general read alone:
// every record lands on the same row with the same values, or is passed
// over for the same reason on the same line, and the tables agree bit for
// bit.
TEST(PlainProviderRecord, WholeFilesReadAlikeByBothRoads) {
  const std::filesystem::path dir = test::new_directory(std::filesystem::temp_directory_path(), "kestrune-roads-");
  ASSERT_FALSE(dir.empty());
  std::mt19937 gen(14);
  std::size_t kinds[8] = {};
  for (int n = 0; n < 300; ++n) {
    const std::size_t columns = 1 + gen() % 4;
    std::string text = "RIV1 LAK2 CRK3 FLS4\n";
    for (int line = 0; line < 40; ++line) text += random_provider_line(gen, columns) + "\n";
    if (gen() % 4 == 0) text.resize(text.size() - 1);  // no line feed after the last line
    const std::filesystem::path path = dir / "provider.txt";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;

    const RoadResult quick = read_by_road(path, columns, true);
    const RoadResult general = read_by_road(path, columns, false);
    ASSERT_EQ(quick.records.size(), general.records.size()) << text;
    for (std::size_t i = 0; i < quick.records.size(); ++i) {
      const DataRecord& q = quick.records[i];
      const DataRecord& g = general.records[i];
      ASSERT_EQ(q.kind, g.kind) << "record " << i << " of\n" << text;
      EXPECT_EQ(q.status, g.status) << "record " << i << " of\n" << text;
      EXPECT_EQ(q.line, g.line) << "record " << i << " of\n" << text;
      EXPECT_EQ(q.row, g.row) << "record " << i << " of\n" << text;
      EXPECT_EQ(q.unheld_values, g.unheld_values) << "record " << i << " of\n" << text;
      ++kinds[static_cast<std::size_t>(q.kind)];
    }
    for (std::size_t i = 0; i < quick.QVFLOW.size(); ++i) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(quick.QVFLOW[i]), std::bit_cast<std::uint32_t>(general.QVFLOW[i])) << text;
      ASSERT_TRUE(table_holds(quick.QVFLOW[i]));
    }
    ASSERT_TRUE(quick.labels == general.labels) << text;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  // Every kind of record came up, plenty of them by the quick road.
  EXPECT_GT(kinds[static_cast<std::size_t>(RecordKind::Stored)], 2000U);
  for (const RecordKind k :
       {RecordKind::StoredUnreadable, RecordKind::Unreadable, RecordKind::ImpossibleTime, RecordKind::OutsideTable}) {
    EXPECT_GT(kinds[static_cast<std::size_t>(k)], 20U) << static_cast<int>(k);
  }
}

}  // namespace
}  // namespace kestrune

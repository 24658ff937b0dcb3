// SPDX-License-Identifier: Apache-2.0
// The record digest: the same records give the same digest, and a change of
// any one character, of a record's length or of the records' order shows,
// by either road (32 characters at a time on AVX2, or 16).
#include "textrecords/record_digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune::test {
namespace {

class RecordDigests : public ::testing::TestWithParam<DigestRoad> {
 protected:
  RecordDigest digest_of(const std::vector<std::string>& records) const {
    RecordDigest d(GetParam());
    for (const auto& r : records) d.add(r);
    return d;
  }
};

TEST_P(RecordDigests, TheSameRecordsGiveTheSameDigest) {
  const std::vector<std::string> records = {"2024-01-01 01:00      12.500", "", "x"};
  EXPECT_TRUE(digest_of(records).same_as(digest_of(records)));
}

TEST_P(RecordDigests, EveryCharacterOfEveryLengthCounts) {
  // Lengths around the 16- and 32-character blocks, a change at each place,
  // in the first, a middle and the last record.
  for (std::size_t length = 0; length <= 72; ++length) {
    const std::vector<std::string> records = {"first record", std::string(length, '7'), "last"};
    const RecordDigest original = digest_of(records);
    for (std::size_t record = 0; record < records.size(); ++record) {
      for (std::size_t at = 0; at < records[record].size(); ++at) {
        std::vector<std::string> changed = records;
        changed[record][at] = changed[record][at] == '8' ? '9' : '8';
        EXPECT_FALSE(digest_of(changed).same_as(original)) << length << ' ' << record << ' ' << at;
      }
    }
    std::vector<std::string> longer = records;
    longer[1] += '\0';  // a record one character longer, the character a zero
    EXPECT_FALSE(digest_of(longer).same_as(original)) << length;
  }
}

TEST_P(RecordDigests, TheOrderOfRecordsCounts) {
  EXPECT_FALSE(digest_of({"row one", "row two"}).same_as(digest_of({"row two", "row one"})));
  EXPECT_FALSE(digest_of({"ab", "cd"}).same_as(digest_of({"abcd"})));
  EXPECT_FALSE(digest_of({"row"}).same_as(digest_of({"row", ""})));
}

INSTANTIATE_TEST_SUITE_P(Roads, RecordDigests, ::testing::Values(DigestRoad::Quickest, DigestRoad::Sixteen));

}  // namespace
}  // namespace kestrune::test

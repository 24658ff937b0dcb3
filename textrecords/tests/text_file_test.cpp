// SPDX-License-Identifier: Apache-2.0
#include "textrecords/text_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>

#include "textrecords/tests/file_size_cap.h"
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "textrecords/tests/scratch_directory.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;

// Each test puts known bytes in a scratch file, opens it with TextFile, reads or writes records,
// and checks the returned statuses and views or the bytes left on disk. The fixture supplies the
// input through file() and drains a reader through records(). Tests of written content close the
// file before calling get(), since written data may still be buffered and its failure may first
// show at close(). The cases also cover where reading leaves the next write, and what opens, reads
// and writes report when they fail.
class TextFileTest : public test::ScratchDirectory {
 protected:
  // Every call rewrites the same f.txt, so a test has one such file at a time and a second call
  // discards what the first left. The stream in put() is closed before the path is returned, so
  // the bytes are there for the open.
  fs::path file(const std::string& bytes) {
    const fs::path p = dir_ / "f.txt";
    put(p, bytes);
    return p;
  }
  // Stops at the first status that is not Ok, so a read error ends the list just as the end of the
  // file does; a missing entry is what gives it away. Each view is copied before the next read,
  // and the added ";" makes empty records, trailing blanks and stray carriage returns visible in a
  // failure message.
  static std::vector<std::string> records(TextFile& f) {
    std::vector<std::string> out;
    std::string_view r;
    while (ok(f.next_record(r))) out.emplace_back(std::string(r) + ";");
    return out;
  }
};

TEST_F(TextFileTest, LineFeedAndCarriageReturnLineFeedReadAlike) {
  TextFile f;
  ASSERT_EQ(f.open(file("a b\r\n\r\n c\nlast"), OpenMode::ReadExisting), IoStatus::Ok);
  EXPECT_EQ(records(f), (std::vector<std::string>{"a b;", ";", " c;", "last;"}));
  // records() made five calls, but the one that met the end is not counted. The call below shows
  // that the end is reported again when asked again.
  EXPECT_EQ(f.records_read(), 4U);
  std::string_view r;
  EXPECT_EQ(f.next_record(r), IoStatus::EndOfFile);
}

TEST_F(TextFileTest, OnlyTheCarriageReturnBeforeTheLineFeedIsDropped) {
  TextFile f;
  ASSERT_EQ(f.open(file("x\r\r\n\ry\n"), OpenMode::ReadExisting), IoStatus::Ok);
  // Of the two carriage returns before the first line feed only the second goes, leaving "x\r";
  // the one that starts the next line is content.
  EXPECT_EQ(records(f), (std::vector<std::string>{"x\r;", "\ry;"}));
}

TEST_F(TextFileTest, RecordsLongerThanTheBufferArriveWhole) {
  const std::string long_line(200000, 'x');
  TextFile f;
  ASSERT_EQ(f.open(file("a\n" + long_line + "\nb\n"), OpenMode::ReadExisting), IoStatus::Ok);
  const auto got = records(f);
  ASSERT_EQ(got.size(), 3U);
  EXPECT_EQ(got[1], long_line + ";");
  EXPECT_EQ(got[2], "b;");
}

TEST_F(TextFileTest, TheFirstWriteAfterTheOpenReplacesTheContent) {
  const fs::path p = file("old 1\r\nold 2\r\nold 3\r\n");
  TextFile f;
  ASSERT_EQ(f.open(p, OpenMode::ReadWrite), IoStatus::Ok);
  ASSERT_EQ(f.close(), IoStatus::Ok);
  EXPECT_EQ(get(p), "old 1\r\nold 2\r\nold 3\r\n") << "an open alone does not shorten the file";

  ASSERT_EQ(f.open(p, OpenMode::ReadWrite), IoStatus::Ok);
  ASSERT_EQ(f.write_record("new"), IoStatus::Ok);
  ASSERT_EQ(f.write_record(""), IoStatus::Ok);
  ASSERT_EQ(f.close(), IoStatus::Ok);
  // The old content is 21 bytes and the new one 7 ("new" and an empty record, each with its line
  // end), so an overwrite without shortening would leave 14 old bytes behind.
  EXPECT_EQ(get(p), "new\r\n\r\n");
}

TEST_F(TextFileTest, AWriteAfterReadsFollowsTheLastRecordRead) {
  const fs::path p = file("one\ntwo\nthree\n");
  TextFile f;
  ASSERT_EQ(f.open(p, OpenMode::ReadWrite), IoStatus::Ok);
  std::string_view r;
  ASSERT_EQ(f.next_record(r), IoStatus::Ok);
  ASSERT_EQ(f.write_record(" added"), IoStatus::Ok);
  ASSERT_EQ(f.close(), IoStatus::Ok);
  // Reading "one" puts the write at byte 4, however far ahead the buffer has read. "two" and
  // "three" lie after that point and are cut off.
  EXPECT_EQ(get(p), "one\n added\r\n");
}

// With a limit, a line longer than it is passed over as one unreadable
// record, wherever it falls against the read buffer (lines far longer than
// the buffer, and one just over the limit that arrives in one read); the
// lines around it read as usual.
TEST_F(TextFileTest, ALineLongerThanTheLimitIsOneUnreadableRecord) {
  const std::size_t limit = 1000;
  const std::string huge(300000, 'x');
  const std::string just_over(limit + 1, 'y');
  const std::string at_limit(limit, 'z');
  // The record at the limit ends in "\r\n": its 1000 characters are accepted although 1001 bytes
  // precede the line feed, so the carriage return does not count. The last line is too long and
  // also has no line end, and must still count as one record.
  const fs::path p = file("short\r\n" + huge + "\r\nafter\n" + just_over + "\n" + at_limit + "\r\n" + huge);
  TextFile f;
  ASSERT_EQ(f.open(p, OpenMode::ReadExisting), IoStatus::Ok);
  f.limit_record_length(limit);
  struct Expected {
    IoStatus status;
    std::string record;
  };
  const Expected expected[] = {
      {IoStatus::Ok, "short"},  {IoStatus::SyntaxError, ""}, {IoStatus::Ok, "after"},   {IoStatus::SyntaxError, ""},
      {IoStatus::Ok, at_limit}, {IoStatus::SyntaxError, ""}, {IoStatus::EndOfFile, ""},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    // The preset value shows that an unreadable record empties the view instead of leaving the
    // previous text in it. At the end of the file the view is not checked.
    std::string_view r = "unset";
    EXPECT_EQ(f.next_record(r), expected[i].status) << "record " << i;
    if (expected[i].status != IoStatus::EndOfFile) {
      EXPECT_EQ(r, expected[i].record) << "record " << i;
    }
  }
  // Three readable and three unreadable records; the end of the file adds none.
  EXPECT_EQ(f.records_read(), 6U);
}

TEST_F(TextFileTest, UnreadBytesCountFromTheLastRecordRead) {
  TextFile f;
  ASSERT_EQ(f.open(file("one\r\ntwo\nthree"), OpenMode::ReadExisting), IoStatus::Ok);
  // The sizes are 5, 4 and 5 bytes with their line ends, so the count goes 14, 9, 5, 0. It follows
  // the records handed out, not the bytes already fetched into the buffer.
  EXPECT_EQ(f.unread_bytes(), 14);
  std::string_view r;
  ASSERT_EQ(f.next_record(r), IoStatus::Ok);
  EXPECT_EQ(f.unread_bytes(), 9);
  ASSERT_EQ(f.next_record(r), IoStatus::Ok);
  ASSERT_EQ(f.next_record(r), IoStatus::Ok);
  EXPECT_EQ(f.unread_bytes(), 0);
  TextFile closed;
  // A file that was never opened gives -1, which keeps it apart from 0, everything read.
  EXPECT_EQ(closed.unread_bytes(), -1);
}

TEST_F(TextFileTest, AppendingAfterAnUnterminatedLastLineStartsANewLine) {
  const fs::path p = file("first\r\nno ending");
  TextFile f;
  ASSERT_EQ(f.open(p, OpenMode::ReadWrite), IoStatus::Ok);
  std::string_view r;
  ASSERT_EQ(f.next_record(r), IoStatus::Ok);
  ASSERT_EQ(f.next_record(r), IoStatus::Ok);
  ASSERT_EQ(f.next_record(r), IoStatus::EndOfFile);
  ASSERT_EQ(f.write_record(" next"), IoStatus::Ok);
  ASSERT_EQ(f.close(), IoStatus::Ok);
  // The missing line end is supplied before the new record; otherwise the two would join as "no
  // ending next".
  EXPECT_EQ(get(p), "first\r\nno ending\r\n next\r\n");
}

// Skipping to the end places the next record exactly where reading every
// record first would, with or without records read before the skip.
TEST_F(TextFileTest, SkippingToTheEndWritesWhereReadingEverythingWould) {
  const std::string long_line(200000, 'x');
  const std::string contents[] = {
      "", "a\n", "a", "a\r\n\r\n  \r\n", "a\nb", "a\r", long_line, "a\n" + long_line + "\n", "\n\n\n", "a\nb\nc\nd\n"};
  for (const std::string& content : contents) {
    // Two reads can run past the end of the shorter contents, so the skip is also tried once the
    // end has been met. With "a\nb" they take the last record without yet meeting the end.
    for (int read_first = 0; read_first <= 2; ++read_first) {
      const auto append = [&](bool skip) {
        // The file is written afresh here, so the reading run and the skipping run start from the
        // same bytes.
        const fs::path p = file(content);
        TextFile f;
        EXPECT_EQ(f.open(p, OpenMode::ReadWrite), IoStatus::Ok);
        std::string_view r;
        for (int i = 0; i < read_first; ++i) (void)f.next_record(r);
        if (skip) {
          EXPECT_EQ(f.skip_to_end(), IoStatus::Ok);
        } else {
          while (ok(f.next_record(r))) {
          }
        }
        EXPECT_EQ(f.write_record(" next"), IoStatus::Ok);
        EXPECT_EQ(f.close(), IoStatus::Ok);
        return get(p);
      };
      const std::string by_reading = append(false);
      EXPECT_EQ(append(true), by_reading) << content.substr(0, 20) << " after " << read_first << " reads";
    }
  }
}

TEST_F(TextFileTest, ManyRecordsAreWrittenInOrder) {
  const fs::path p = dir_ / "many.txt";
  TextFile f;
  // ReadWrite creates the file when it is absent; ReadExisting does not, as the test of open
  // failures shows.
  ASSERT_EQ(f.open(p, OpenMode::ReadWrite), IoStatus::Ok);
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string rec = "record " + std::to_string(i);
    ASSERT_EQ(f.write_record(rec), IoStatus::Ok);
    expected += rec + "\r\n";
  }
  ASSERT_EQ(f.sync(), IoStatus::Ok);
  ASSERT_EQ(f.close(), IoStatus::Ok);
  // The records come to 268,890 bytes with their line ends, so a loss or a swap where the buffer
  // is emptied would show.
  EXPECT_EQ(get(p), expected);
}

// Text written as it stands: its own line ends, none added, in order past
// the write buffer, mixed with records.
TEST_F(TextFileTest, TextIsWrittenAsItStands) {
  const fs::path p = dir_ / "text.svg";
  TextFile f;
  ASSERT_EQ(f.open(p, OpenMode::ReadWrite), IoStatus::Ok);
  std::string expected;
  const std::string chunk(40000, 'x');
  for (const std::string& text : {std::string("<svg>\n"), chunk, std::string("a\nb"), chunk, std::string("\n")}) {
    ASSERT_EQ(f.write_text(text), IoStatus::Ok);
    expected += text;
  }
  // The text before it already ends in a line feed, so the record follows directly with no extra
  // line end.
  ASSERT_EQ(f.write_record("record"), IoStatus::Ok);
  expected += "record\r\n";
  ASSERT_EQ(f.close(), IoStatus::Ok);
  EXPECT_EQ(get(p), expected);
}

TEST_F(TextFileTest, OpenFailuresAndReadsFromAFileThatIsNotOpen) {
  TextFile f;
  EXPECT_EQ(f.open(dir_ / "missing.txt", OpenMode::ReadExisting, "missing.txt"), IoStatus::FileNotFound);
  EXPECT_EQ(f.name(), "missing.txt");
  std::string_view r;
  // After a failed open, reads repeat the status of that open: FileNotFound here, OpenFailure for
  // the directory below.
  EXPECT_EQ(f.next_record(r), IoStatus::FileNotFound);
  EXPECT_FALSE(fs::exists(dir_ / "missing.txt"));

  EXPECT_EQ(f.open(dir_, OpenMode::ReadExisting), IoStatus::OpenFailure) << "a directory";
  EXPECT_EQ(f.next_record(r), IoStatus::OpenFailure);
  EXPECT_EQ(f.open(dir_, OpenMode::ReadWrite), IoStatus::OpenFailure);
  EXPECT_EQ(f.open(dir_ / "no_such_dir" / "x", OpenMode::ReadWrite), IoStatus::OpenFailure);

  // The same object opens normally after the failures above; none of them sticks.
  ASSERT_EQ(f.open(file("a\n"), OpenMode::ReadExisting), IoStatus::Ok);
  EXPECT_EQ(f.write_record("x"), IoStatus::WriteError) << "opened for reading only";
  ASSERT_EQ(f.close(), IoStatus::Ok);
  EXPECT_EQ(f.next_record(r), IoStatus::FileNotFound) << "closed";
}

TEST_F(TextFileTest, AFailingReadIsAReadErrorNotTheEndOfTheFile) {
  // Reading this process's memory at address 0 fails with an I/O error.
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
  TextFile f;
  // The open itself succeeds, so the failure can only come from the read.
  ASSERT_EQ(f.open("/proc/self/mem", OpenMode::ReadExisting), IoStatus::Ok);
  std::string_view r;
  EXPECT_EQ(f.next_record(r), IoStatus::ReadError);
}

// A path that must be refused, the mode to try and the exact reason expected. The reason is a
// view, so it has to point at text that outlives the case, as the literals do.
struct SpecialCase {
  fs::path path;
  OpenMode mode;
  std::string_view reason;
};

#ifdef _WIN32
TEST_F(TextFileTest, OnlyRegularFilesOpen) {
  // NUL is the null device in every directory.
  const SpecialCase cases[] = {
      {dir_ / "NUL", OpenMode::ReadExisting, "not a regular file"},
      {dir_ / "NUL", OpenMode::ReadWrite, "not a regular file"},
      {dir_, OpenMode::ReadExisting, "Is a directory"},
      {dir_, OpenMode::ReadWrite, "Is a directory"},
  };
  for (const auto& c : cases) {
    TextFile f;
    EXPECT_EQ(f.open(c.path, c.mode), IoStatus::OpenFailure) << c.path;
    EXPECT_EQ(f.reason(), c.reason) << c.path;
  }
  EXPECT_TRUE(fs::is_directory(dir_)) << "left as it was";
}
#else
TEST_F(TextFileTest, OnlyRegularFilesOpenAndNoneMakesTheOpenWait) {
  // A FIFO with no writer would block an ordinary open for ever.
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const SpecialCase cases[] = {
      {fifo, OpenMode::ReadExisting, "not a regular file"},
      {fifo, OpenMode::ReadWrite, "not a regular file"},
      {"/dev/zero", OpenMode::ReadExisting, "not a regular file"},
      {"/dev/null", OpenMode::ReadWrite, "not a regular file"},
      {dir_, OpenMode::ReadWrite, "Is a directory"},
  };
  for (const auto& c : cases) {
    // Device nodes can be absent in a restricted environment. The check only looks up the path, so
    // it does not wait on the FIFO.
    if (!fs::exists(c.path)) continue;
    TextFile f;
    EXPECT_EQ(f.open(c.path, c.mode), IoStatus::OpenFailure) << c.path;
    EXPECT_EQ(f.reason(), c.reason) << c.path;
  }
  EXPECT_TRUE(fs::is_fifo(fifo)) << "left as it was";
}

// Only POSIX can cap the size of a file for a test.

TEST_F(TextFileTest, AFailedWriteGivesAWriteErrorAndTheSystemsReason) {
  // Declared outside the block, as are the statuses, so that the checks run after the cap is
  // lifted and no failure message has to be written under it.
  TextFile f;
  IoStatus opened{};
  IoStatus closed{};
  {
    // Files may not grow past 10 bytes while the write lasts.
    const test::FileSizeCap cap(10);
    opened = f.open(dir_ / "big.txt", OpenMode::ReadWrite);
    (void)f.write_record("more than ten characters");
    // The record takes 26 bytes with its line end against a cap of 10. The result of write_record
    // is ignored because the error must be reported here at the latest.
    closed = f.close();
  }
  EXPECT_EQ(opened, IoStatus::Ok);
  EXPECT_EQ(closed, IoStatus::WriteError);
  EXPECT_EQ(f.reason(), "File too large");
}

// A write that the system takes only in part (the limit lets some of it in)
// leaves the file as it was before that write: it never ends in half a line.
TEST_F(TextFileTest, AWriteTakenInPartIsCutBackToTheLastWholeRecord) {
  const fs::path p = file("first line\r\n");
  TextFile f;
  IoStatus opened{};
  IoStatus skipped{};
  IoStatus closed{};
  {
    const test::FileSizeCap cap(20);
    opened = f.open(p, OpenMode::ReadWrite);
    // Without the skip, the first write after the open would replace the old content instead of
    // following it.
    skipped = f.skip_to_end();
    (void)f.write_record("second line, longer than the room left");
    closed = f.close();
  }
  EXPECT_EQ(opened, IoStatus::Ok);
  EXPECT_EQ(skipped, IoStatus::Ok);
  EXPECT_EQ(closed, IoStatus::WriteError);
  // The old line fills 12 of the 20 bytes allowed, so 8 bytes of the 40-byte record could still
  // get in; the file must be back at 12.
  EXPECT_EQ(get(p), "first line\r\n");
}
#endif

}  // namespace
}  // namespace kestrune

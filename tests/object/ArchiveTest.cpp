/*
 * Tests the archive object, a store of encoded values kept in a file or a memory stream. Items
 * come first and a directory of item offsets follows them, and the header records where that
 * directory starts. Each fixture test gets its own scratch file named after the test, and most
 * begin with writeOneAndTwo, which leaves a closed two-item archive. An archive's file is complete
 * once its Value leaves scope, so inner blocks end each writing phase before the bytes are read or
 * the archive is reopened. The checks cover the exact bytes, reopening read-only and writable,
 * error texts captured by ErrorRecorder, and the refusal of damaged files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/object/Archive.h"
#include "framework/object/Builtins.h"
#include "framework/object/List.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "tests/object/HexBytes.h"
#include "tests/support/ErrorRecorder.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// Reads the file as raw bytes. If the file is missing, the stream fails and the result is an empty
// string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates the file and writes exactly these bytes in binary mode, so nothing is translated. Used
// to plant damaged archives.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class ArchiveTest : public ::testing::Test {
 protected:
  // Naming the file after the current test gives every test its own archive path inside the
  // scratch directory.
  void SetUp() override {
    path_ = scratch_.file(std::string("archive-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                          ".dat");
  }

  // The archive calls take the path as a string Value, so this wraps path_ on each use.
  Value name() const { return makeString(path_); }
  // Owns the directory that path_ points into.
  ScratchDirectory scratch_;
  // An archive of the ints 1 and 2, closed.
  void writeOneAndTwo() {
    // The second argument is the directory's growth step, compared with the step of 1 used in
    // ManyItemsOfEveryKindComeBack. The archive is closed when this Value leaves the function.
    Value archive = createArchive(name(), 4);
    // An ASSERT in a void helper only returns from the helper. The calling test still runs on, but
    // it is marked failed.
    ASSERT_FALSE(archive.isNil());
    kivAddItem(archive, makeInt(1));
    kivAddItem(archive, makeInt(2));
  }

  std::string path_;
};

// The archive is created and dropped inside its own block, so it is closed before readFile looks
// at the bytes.
TEST_F(ArchiveTest, AnEmptyArchiveIsFourteenBytes) {
  { Value archive = createArchive(name(), 4); }
  // Even with no items, the file holds a header and an empty directory.
  EXPECT_EQ(hexBytes(readFile(path_)), "30 4B 49 56 08 00 00 00 08 00 00 00 00 03");
}

TEST_F(ArchiveTest, ItemsThenTheDirectoryWhosePositionIsInTheHeader) {
  writeOneAndTwo();
  EXPECT_EQ(hexBytes(readFile(path_)),
            "30 4B 49 56 0C 00 00 00 20 01 20 02 08 02 00 00 00 03 08 00 00 00 0A 00 00 00");
  // Reopening read-only shows that the bytes decode back to the two items.
  Value archive = openArchive(name(), false);
  ASSERT_FALSE(archive.isNil());
  EXPECT_EQ(kivCount(archive), 2);
  EXPECT_EQ(kivGet(archive, 0).asInt(), 1);
  EXPECT_EQ(kivGet(archive, 1).asInt(), 2);
  // The items end at 12, where the directory begins. The damaged-file messages below give the same
  // span of items (8 to 12).
  EXPECT_EQ(asArchive(archive)->end(), 12);
}

TEST_F(ArchiveTest, PutAppendsAtTheOldDirectoryPosition) {
  writeOneAndTwo();
  {
    Value archive = openArchive(name(), true);
    ASSERT_FALSE(archive.isNil());
    // A put does not rewrite the item in place. The new encoding is appended where the old
    // directory began, and entry 0 is pointed at it.
    kivPut(archive, 0, makeInt(5));
    // Item 0's offset is therefore 12, the old directory position. A fresh directory follows the
    // new item once the archive closes.
    EXPECT_EQ(asIntList(asArchive(archive)->directory())->getInt(0), 12);
  }
  EXPECT_EQ(hexBytes(readFile(path_)),
            "30 4B 49 56 0E 00 00 00 20 01 20 02 20 05 08 02 00 00 00 03 0C 00 00 00 0A 00 00 00");
  Value archive = openArchive(name(), false);
  EXPECT_EQ(kivGet(archive, 0).asInt(), 5);
  // Item 1 keeps its original bytes and value.
  EXPECT_EQ(kivGet(archive, 1).asInt(), 2);
}

// The 500 tables plus a string added with a count of 3 give 503 entries, and the last of them
// reads back as "tail".
TEST_F(ArchiveTest, ManyItemsOfEveryKindComeBack) {
  {
    Value archive = createArchive(name(), 1);  // a directory that cannot grow by its step still takes them all
    for (int i = 0; i < 500; ++i) {
      Value record = makeTable();
      asTable(record)->put("Number", makeInt(i));
      asTable(record)->put("Name", makeString("record " + std::to_string(i)));
      kivAddItem(archive, record);
    }
    kivAddItem(archive, makeString("tail"), 3);
  }
  Value archive = openArchive(name(), false);
  ASSERT_EQ(kivCount(archive), 503);
  // Samples the first, second, middle and last records rather than every one.
  for (int i : {0, 1, 250, 499}) {
    Value record = kivGet(archive, i);
    // kivGet with a string key reads a table field. The same call indexes the archive by number.
    EXPECT_EQ(kivGet(record, makeString("Number")).asInt(), i);
    EXPECT_EQ(stringView(kivGet(record, makeString("Name"))), "record " + std::to_string(i));
  }
  EXPECT_EQ(stringView(kivGet(archive, 502)), "tail");
}

TEST_F(ArchiveTest, ReadOnlyArchivesNeverChangeTheirFile) {
  writeOneAndTwo();
  const std::string before = readFile(path_);
  // The modification time is recorded so the test can show that nothing was written at all, not
  // just that the content ended up equal.
  struct stat statBefore {};
  ASSERT_EQ(::stat(path_.c_str(), &statBefore), 0);
  {
    ErrorRecorder errors;
    Value archive = openArchive(name(), false);
    ASSERT_FALSE(archive.isNil());
    // Each refused change reports its own error, and reading keeps working afterwards.
    kivAddItem(archive, makeInt(3));
    EXPECT_EQ(errors.take(), "Cannot add item to read-only archive");
    kivPut(archive, 0, makeInt(3));
    EXPECT_EQ(errors.take(), "Cannot put to read-only archive");
    EXPECT_EQ(kivGet(archive, 1).asInt(), 2);
    EXPECT_EQ(kivCount(archive), 2);
    // Closing a read-only archive still reports success.
    EXPECT_TRUE(asArchive(archive)->close());
  }
  // The same through a writable stream opened read-only as an archive.
  {
    // This stream could write, but the archive was opened read-only, so it must not write through
    // the stream either.
    Value stream = kivFileStream(path_, KIV_STREAM_READ | KIV_STREAM_WRITE, false);
    Value archive = openArchive(stream, false);
    ASSERT_FALSE(archive.isNil());
    EXPECT_EQ(kivGet(archive, 0).asInt(), 1);
  }
  struct stat statAfter {};
  ASSERT_EQ(::stat(path_.c_str(), &statAfter), 0);
  EXPECT_EQ(readFile(path_), before);
  // The mtime is compared down to nanoseconds, alongside the byte comparison above.
  EXPECT_EQ(statAfter.st_mtim.tv_sec, statBefore.st_mtim.tv_sec);
  EXPECT_EQ(statAfter.st_mtim.tv_nsec, statBefore.st_mtim.tv_nsec);
}

TEST_F(ArchiveTest, ErrorsOfUse) {
  writeOneAndTwo();
  ErrorRecorder errors;
  Value archive = openArchive(name(), true);
  // Indices run from 0 to count-1. Both -1 and 2 fall outside a two-item archive and give nil plus
  // the error.
  EXPECT_TRUE(kivGet(archive, -1).isNil());
  EXPECT_EQ(errors.take(), "Index out of range: -1");
  EXPECT_TRUE(kivGet(archive, 2).isNil());
  EXPECT_EQ(errors.take(), "Index out of range: 2");
  // Put uses the same range check, so it cannot extend the archive.
  kivPut(archive, 2, makeInt(1));
  EXPECT_EQ(errors.take(), "Index out of range: 2");

  // A stream opened only for reading cannot back a new archive or a writable one.
  Value readOnly = kivFileStream(path_, KIV_STREAM_READ, false);
  EXPECT_TRUE(createArchive(readOnly, 4).isNil());
  EXPECT_EQ(errors.take(), "Cannot create archive from read-only stream");
  EXPECT_TRUE(openArchive(readOnly, true).isNil());
  EXPECT_EQ(errors.take(), "Cannot create writable archive from read-only stream");
  // The error comes from the file-stream open, and openArchive returns nil.
  EXPECT_TRUE(openArchive(makeString(path_ + ".missing"), false).isNil());
  EXPECT_EQ(errors.take(), "kivFileStream: Cannot open " + path_ + ".missing");
  // A value that is neither a stream nor a name is refused with the argument-type message.
  EXPECT_TRUE(openArchive(makeInt(3), false).isNil());
  EXPECT_EQ(errors.take(), "Bad type for argument 1 of openArchive(streamOrName,KIVINT).");

  // An item that cannot be encoded is not added.
  kivAddItem(archive, makeMemoryStream(8));
  EXPECT_EQ(errors.take(), "Cannot encode this type: stream");
  // The failed add leaves the count at 2, and the archive stays usable: the next add lands at
  // index 2 with no error.
  EXPECT_EQ(kivCount(archive), 2);
  kivAddItem(archive, makeInt(9));
  EXPECT_EQ(kivGet(archive, 2).asInt(), 9);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ArchiveTest, DamagedArchivesAreRefusedWithAClearMessage) {
  // A complete two-item archive. Each case below damages a copy of it, either by cutting it short
  // or by overwriting four bytes at a fixed offset.
  const std::string good = "0KIV" + std::string("\x0C\0\0\0", 4) + std::string("\x20\x01\x20\x02", 4) +
                           std::string("\x08\x02\0\0\0\x03\x08\0\0\0\x0A\0\0\0", 14);
  // Structural faults share this prefix, which names the file. A bad or short magic gives the
  // version message instead.
  const std::string damaged = "Damaged archive " + path_ + ": ";
  // Each case pairs file bytes with the one error expected. Judging by the messages, bytes 4 to 7
  // hold the directory position, and bytes 18 to 21 and 22 to 25 hold the offsets of items 0 and
  // 1.
  struct Case {
    std::string bytes;
    std::string message;
  } cases[] = {
      {"", "Version mismatch -- cannot open archive"},
      {"0KI", "Version mismatch -- cannot open archive"},
      {"KIV0" + good.substr(4), "Version mismatch -- cannot open archive"},
      {std::string("0KIV\x0C\0", 6), damaged + "the header is cut short (6 bytes)"},
      {good.substr(0, 12), damaged + "the directory position 12 lies outside the file of 12 bytes"},
      {good.substr(0, 4) + std::string("\x04\0\0\0", 4) + good.substr(8),
       damaged + "the directory position 4 lies outside the file of 26 bytes"},
      {good.substr(0, 4) + std::string("\xFF\xFF\xFF\x7F", 4) + good.substr(8),
       damaged + "the directory position 2147483647 lies outside the file of 26 bytes"},
      {good.substr(0, 20), damaged + "cannot read the directory at offset 12 (Cannot read IntList from stream)"},
      {good.substr(0, 4) + std::string("\x08\0\0\0", 4) + good.substr(8),
       damaged + "the directory at offset 8 is not a list of item offsets"},
      {good.substr(0, 18) + std::string("\x00\x01\0\0", 4) + good.substr(22),
       damaged + "item 0 lies at offset 256, outside the items (8 to 12)"},
      {good.substr(0, 22) + std::string("\x02\0\0\0", 4), damaged + "item 1 lies at offset 2, outside the items (8 to 12)"},
  };
  for (const Case& c : cases) {
    writeFile(path_, c.bytes);
    ErrorRecorder errors;
    // Printing the bytes in hex on failure shows which case went wrong.
    EXPECT_TRUE(openArchive(name(), false).isNil()) << hexBytes(c.bytes);
    EXPECT_EQ(errors.take(), c.message) << hexBytes(c.bytes);
    // A damaged file opened for writing is not touched either.
    EXPECT_TRUE(openArchive(name(), true).isNil());
    EXPECT_EQ(readFile(path_), c.bytes);
  }
  // The undamaged bytes open without error, so each case above failed only because of its damage.
  writeFile(path_, good);
  ErrorRecorder errors;
  EXPECT_FALSE(openArchive(name(), false).isNil());
  EXPECT_TRUE(errors.empty()) << errors.last();
}

// Runs without the fixture, because no file is involved.
TEST(Archive, LivesInAMemoryStreamToo) {
  Value stream = makeMemoryStream(64);
  {
    // The inner block closes the archive, so its directory is in the stream before the stream is
    // reopened.
    Value archive = createArchive(stream, 4);
    kivAddItem(archive, makeString("one"));
    kivAddItem(archive, makeString("two"));
  }
  Value archive = openArchive(stream, false);
  ASSERT_FALSE(archive.isNil());
  EXPECT_EQ(kivCount(archive), 2);
  // Item 1 is read before item 0 on purpose.
  EXPECT_EQ(stringView(kivGet(archive, 1)), "two");
  // Items can be read in any order; the archive owns the stream's position.
  EXPECT_EQ(stringView(kivGet(archive, 0)), "one");
  EXPECT_EQ(stringView(kivGet(archive, 1)), "two");
}

}  // namespace

/*
 * Tests buffers, memory streams, file streams and the reading of profile sections. Buffers have a
 * length and a capacity, and views share their owner's bytes. Memory streams grow unless they are
 * built over caller memory. File streams buffer their transfers, translate line ends in text mode,
 * stop at 2 GB and report failures through the errors that ErrorRecorder captures. The TempDir
 * fixture gives each test its own directory under the system temp path and removes it on teardown.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "framework/object/Buffer.h"
#include "framework/object/Builtins.h"
#include "framework/object/FileName.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "tests/support/ErrorRecorder.h"

namespace fs = std::filesystem;

namespace {

class TempDir : public ::testing::Test {
 protected:
  // The pid and test name keep each test's directory apart.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvell-object-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  static std::string contents(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    // Reads the raw bytes so that the CR LF written in text mode can be seen.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

TEST(Buffer, AllocationAndViews) {
  ErrorRecorder errors;
  // A size of zero or less gives nil, and the error repeats the size.
  EXPECT_TRUE(kivBuffer(0).isNil());
  EXPECT_EQ(errors.take(), "kivBuffer(KIVINT): Cannot allocate buffer object of size 0");
  EXPECT_TRUE(kivBuffer(-5).isNil());
  EXPECT_EQ(errors.take(), "kivBuffer(KIVINT): Cannot allocate buffer object of size -5");

  Value b = kivBuffer(100);
  EXPECT_EQ(kivCount(b), 0);
  EXPECT_EQ(kivCapacity(b), 100);
  // setLength past the capacity is clamped to it, so 500 becomes 100.
  b.as<kivBufferObject>()->setLength(500);
  EXPECT_EQ(kivCount(b), 100);

  Value s = bufferFromString(makeString("hello"));
  EXPECT_EQ(kivCount(s), 5);
  // A buffer from a string has a length of 5 and a capacity one larger.
  EXPECT_EQ(kivCapacity(s), 6);
  // Takes 3 bytes from offset 1, giving "ell".
  Value view = bufferView(s, 1, 3);
  EXPECT_EQ(kivCount(view), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.as<kivBufferObject>()->bytes()), 3), "ell");
  // The view keeps its owner's bytes alive.
  s = kivNil;
  EXPECT_EQ(view.as<kivBufferObject>()->bytes()[0], 'e');
  // A view never reaches past its owner.
  Value wide = bufferView(view, 2, 50);
  EXPECT_EQ(kivCapacity(wide), 1);

  char text[4];
  // With room for 4, kivGetChars copies 3 characters and a terminating zero, so "abcdef" comes
  // back as "abc".
  EXPECT_TRUE(kivGetChars(bufferFromString(makeString("abcdef")), text, 4));
  EXPECT_STREQ(text, "abc");
}

TEST(MemoryStream, SizesAndGrowth) {
  // Asking for 10 gives a size of 512.
  Value owned = makeMemoryStream(10);
  auto* s = owned.as<kivStreamObject>();
  EXPECT_EQ(s->size(), 512);
  EXPECT_TRUE(s->isWritable());
  std::vector<char> big(700, 'x');
  EXPECT_TRUE(s->seek(500));
  EXPECT_EQ(s->write(big.data(), 700), 700);
  // 500 + 700 = 1200 is more than 1024, so the size becomes 500 + 700 + 512 = 1712.
  EXPECT_EQ(s->size(), 1712);  // twice 512 is too small: position + count + 512
  // Position 1203 still fits, so there is no further growth.
  EXPECT_EQ(s->write("abc", 3), 3);
  EXPECT_EQ(s->size(), 1712);
  // Seeking to exactly the size is allowed and leaves the stream at its end. One byte past that is
  // refused.
  EXPECT_FALSE(s->seek(1713));
  EXPECT_TRUE(s->seek(1712));
  EXPECT_TRUE(s->atEnd());
  EXPECT_EQ(s->readByte(), -1);

  char fixed[4] = {1, 2, 3, 4};
  // Built over the caller's 4-byte array, the stream writes into that array and cannot grow.
  Value over = makeMemoryStream(fixed, 4);
  auto* f = over.as<kivStreamObject>();
  EXPECT_EQ(f->readByte(), 1);
  // After one byte has been read, 4 bytes do not fit in the 3 that remain, so nothing is written.
  // The next 2 bytes land in fixed[1] and fixed[2].
  EXPECT_EQ(f->write("abcd", 4), 0);  // does not fit and cannot grow
  EXPECT_EQ(f->write("ab", 2), 2);
  EXPECT_EQ(fixed[1], 'a');
  char out[8];
  // Only the byte at position 3 is left, so a read of 8 returns 1.
  EXPECT_EQ(f->read(out, 8), 1);
}

TEST_F(TempDir, TextModeTranslatesLineEnds) {
  std::string p = path("text.txt");
  {
    Value w = kivFileStream(p, KIV_STREAM_CREATE | KIV_STREAM_TEXT, false);
    ASSERT_FALSE(w.isNil());
    EXPECT_TRUE(kivWrite(w, makeString("a\nb")));
  }
  // In text mode the LF is written to the file as CR LF.
  EXPECT_EQ(contents(p), "a\r\nb");
  Value r = kivFileStream(p, KIV_STREAM_READ | KIV_STREAM_TEXT, false);
  char out[16] = {};
  // Reading in text mode turns CR LF back into LF, so there are 3 characters.
  EXPECT_EQ(r.as<kivStreamObject>()->read(out, sizeof out), 3);
  EXPECT_STREQ(out, "a\nb");
  // Passing true here reads the 4-byte file as 3 characters, the same as the text-mode stream.
  Value whole = readWholeFile(p, true);
  EXPECT_EQ(kivCount(whole), 3);
}

TEST_F(TempDir, LongTextCrossesTheTransferBuffer) {
  std::string p = path("long.txt");
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\n";
  {
    Value w = kivFileStream(p, KIV_STREAM_CREATE | KIV_STREAM_TEXT, false);
    EXPECT_EQ(w.as<kivStreamObject>()->write(text.data(), static_cast<KIVINT>(text.size())),
              static_cast<KIVINT>(text.size()));
  }
  std::string raw = contents(p);
  // Each of the 3000 lines gains one CR, so the file is 3000 bytes longer than the text.
  EXPECT_EQ(raw.size(), text.size() + 3000);
  Value r = kivFileStream(p, KIV_STREAM_READ | KIV_STREAM_TEXT, false);
  // The 100 spare bytes let the read stop at end of file. The string is then trimmed to what was
  // read.
  std::string back(text.size() + 100, '\0');
  KIVINT got = r.as<kivStreamObject>()->read(back.data(), static_cast<KIVINT>(back.size()));
  back.resize(got);
  EXPECT_EQ(back, text);
}

TEST_F(TempDir, BufferedReadsWritesAndSeeks) {
  std::string p = path("data.bin");
  std::string payload(10000, '\0');
  // Multiplying the index by 7 makes a pattern where misplaced bytes show up.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7);
  {
    Value w = kivFileStream(p, KIV_STREAM_CREATE, false);
    auto* s = w.as<kivStreamObject>();
    EXPECT_EQ(s->write(payload.data(), 6000), 6000);
    EXPECT_EQ(s->write(payload.data() + 6000, 4000), 4000);
    EXPECT_EQ(s->size(), 10000);
    // Overwrite in the middle, then read back across the change before closing.
    EXPECT_TRUE(s->seek(5000));
    EXPECT_TRUE(s->writeByte('Z'));
    payload[5000] = 'Z';
    // Reading from 4990 to 5009 spans the overwritten byte before the file is closed, so the read
    // must see the write that has not yet been closed out.
    EXPECT_TRUE(s->seek(4990));
    char around[20];
    EXPECT_EQ(s->read(around, 20), 20);
    EXPECT_EQ(std::string(around, 20), payload.substr(4990, 20));
  }
  EXPECT_EQ(contents(p), payload);

  Value r = kivFileStream(p, KIV_STREAM_READ, false);
  auto* f = r.as<kivFileStreamObject>();
  EXPECT_FALSE(f->isWritable());
  // A read-only file stream writes nothing and returns 0.
  EXPECT_EQ(f->write("x", 1), 0);
  // Byte reads cost one device read per transfer buffer.
  std::string bytes;
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>(f->readByte());
  EXPECT_EQ(bytes, payload.substr(0, 4096));
  // deviceReads counts for the whole life of the stream, so the later checks build on this count.
  EXPECT_EQ(f->deviceReads(), 2);
  // A large read goes straight to the device.
  std::string rest(5904, '\0');
  // 5904 is 10000 minus 4096. This single large read adds exactly one device read, making 3.
  EXPECT_EQ(f->read(rest.data(), 5904), 5904);
  EXPECT_EQ(rest, payload.substr(4096));
  EXPECT_EQ(f->deviceReads(), 3);
  EXPECT_TRUE(f->atEnd());
  EXPECT_EQ(f->readByte(), -1);
}

// Positions are 32-bit: a write that would cross 2 GB writes nothing and says so, instead of
// wrapping the position (the file is sparse: only its last bytes take room).
TEST_F(TempDir, AFileCannotGrowPastTwoGigabytes) {
  ErrorRecorder errors;
  std::string p = path("large.bin");
  Value w = kivFileStream(p, KIV_STREAM_CREATE, false);
  auto* s = w.as<kivStreamObject>();
  // last is 2147483647. A write that ends exactly at last is allowed, but the next would pass it,
  // so it writes nothing and position and size stay at last.
  const KIVINT last = std::numeric_limits<KIVINT>::max();
  ASSERT_TRUE(s->seek(last - 4));
  EXPECT_EQ(s->write("abcd", 4), 4);
  EXPECT_TRUE(errors.empty()) << errors.last();
  EXPECT_EQ(s->write("efgh", 4), 0);
  EXPECT_EQ(errors.take(), "Cannot write a file past 2 GB (2147483647 bytes)");
  EXPECT_EQ(s->position(), last - 4 + 4);
  EXPECT_EQ(s->size(), last);
}

TEST_F(TempDir, OpenFailures) {
  ErrorRecorder errors;
  std::string missing = path("missing.txt");
  EXPECT_TRUE(kivFileStream(missing, KIV_STREAM_READ, false).isNil());
  EXPECT_EQ(errors.take(), "kivFileStream: Cannot open " + missing);
  // With true the failure is silent: the result is nil and no error is recorded.
  EXPECT_TRUE(kivFileStream(missing, KIV_STREAM_READ, true).isNil());
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(readWholeFile(missing, false).isNil());
  EXPECT_EQ(errors.take(), "kivFileStream: Cannot open " + missing);
  // Opening for writing needs an existing file; creating makes one.
  EXPECT_TRUE(kivFileStream(missing, KIV_STREAM_READ | KIV_STREAM_WRITE, true).isNil());
  // With CREATE the file is made, and deleteFile then removes it.
  EXPECT_FALSE(kivFileStream(missing, KIV_STREAM_CREATE | KIV_STREAM_READ, true).isNil());
  EXPECT_TRUE(fileExists(missing));
  EXPECT_TRUE(deleteFile(missing));
  EXPECT_FALSE(fileExists(missing));
}

TEST(Streams, WriteChecksItsArguments) {
  ErrorRecorder errors;
  Value m = makeMemoryStream(16);
  // An int is refused with the argument-type message. A buffer is written, and an empty string
  // returns false, so the position stays at 2.
  EXPECT_FALSE(kivWrite(m, makeInt(3)));
  EXPECT_EQ(errors.take(), "Bad type for argument 2 of kivWrite(stream,bufOrString).");
  EXPECT_TRUE(kivWrite(m, bufferFromString(makeString("xy"))));
  EXPECT_FALSE(kivWrite(m, makeString("")));
  EXPECT_EQ(m.as<kivStreamObject>()->position(), 2);
  Value b = kivBuffer(8);
  m.as<kivStreamObject>()->seek(0);
  // The memory stream is larger than the 2 bytes written, so after seek(0) the 8-byte buffer fills
  // to its capacity.
  EXPECT_TRUE(readIntoBuffer(m, b));
  EXPECT_EQ(kivCount(b), 8);
}

TEST_F(TempDir, ProfileSections) {
  std::string p = path("win.ini");
  // The file holds a second section, padded spaces, an empty value, a comment line and a repeat of
  // AVI in different case.
  std::ofstream(p) << "[Other]\nweb=nothing\n[mci extensions]\n avi = AVIVideo \nmpg=MPEGVideo\n"
                      "empty=\n; comment\nAVI=second\n";
  // The section is matched regardless of case and its keys are looked up in upper case. Values are
  // trimmed, the empty entry and the comment are dropped, and the later AVI does not replace the
  // first, which leaves 2 entries.
  Value t = readProfileSection(p, "MCI Extensions");
  auto* table = asTable(t);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->count(), 2);
  EXPECT_EQ(stringView(table->get("AVI")), "AVIVideo");
  EXPECT_EQ(stringView(table->get("MPG")), "MPEGVideo");
  EXPECT_FALSE(table->contains(makeString("EMPTY")));
  // A missing file gives an empty table rather than nil.
  EXPECT_EQ(asTable(readProfileSection(path("none.ini"), "x"))->count(), 0);
}

}  // namespace

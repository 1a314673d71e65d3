/*
 * Checks the binary value encoding. encodeToBytes and encodeValue write a tag byte and then a
 * body, and decodeFromBytes and decodeValue read them back. A failure is reported through the
 * error hook as one message, with nil or false as the result. The tests pin exact bytes with
 * hexBytes, list damaged inputs with their messages, check the bounds on nesting depth and
 * declared capacities, and round-trip each type, comparing printed text and re-encoded bytes. The
 * last test writes several values to a file stream and reads them back one at a time, checking the
 * stream position between them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/object/Buffer.h"
#include "framework/object/Date.h"
#include "framework/object/Encoding.h"
#include "framework/object/List.h"
#include "framework/object/Notation.h"
#include "framework/object/Reference.h"
#include "framework/object/Region.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"
#include "tests/object/HexBytes.h"
#include "tests/support/ErrorRecorder.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// Each int is cast to char, so 0xFF becomes byte 255; this lets the cases write zero bytes and
// high bytes directly.
std::string bytesOf(const std::vector<int>& values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Uses valueToText with true; the result serves in failure messages and in round-trip comparisons.
std::string text(const Value& v) { return std::string(stringView(valueToText(v, true))); }

// Passes the string's size, so zero bytes inside the input are decoded rather than ending it.
Value decode(const std::string& bytes) { return decodeFromBytes(bytes.data(), bytes.size()); }

// Builds a raw-int list using the same 4 and 100 arguments that the other lists here get.
Value intList(std::initializer_list<KIVINT> ints) {
  Value v = makeList(4, 100, KIV_INT_ELEMENTS);
  for (KIVINT i : ints) asList(v)->appendInt(i);
  return v;
}

TEST(Encoding, WritesTheExactBytes) {
  Value table = makeTable(4, 100, 75);
  asTable(table)->put("A", makeInt(1));
  // 300 slots push this list out of the short form: its bytes begin 08 with a four-byte field,
  // unlike makeList(4,100)'s "23 00".
  Value bigList = makeList(300, 100);
  asList(bigList)->append(makeInt(1));
  Value buffer = bufferFromBytes("ab", 2);
  struct Case {
    Value value;
    std::string bytes;
  } cases[] = {
      {makeInt(5), "20 05"},
      {makeInt(-1), "20 FF"},
      {makeInt(127), "20 7F"},
      {makeInt(-127), "20 81"},
      {makeInt(128), "21 80 00"},
      {makeInt(-128), "21 80 FF"},
      {makeInt(200), "21 C8 00"},
      {makeInt(32767), "21 FF 7F"},
      {makeInt(-32767), "21 01 80"},
      {makeInt(-32768), "03 00 80 FF FF"},
      {makeInt(70000), "03 70 11 01 00"},
      {makeBool(true), "1E"},
      {makeBool(false), "1F"},
      {kivNil, "00"},
      {makeFloat(1.5f), "04 00 00 C0 3F"},
      {makeString("abc"), "22 03 61 62 63"},
      {emptyString(), "22 00"},
      {makeList(4, 100), "23 00"},
      {intList({1, 2}), "08 02 00 00 00 03 01 00 00 00 02 00 00 00"},
      {bigList, "08 01 00 00 00 05 20 01"},
      {table, "09 04 00 00 00 01 00 00 00 22 01 41 20 01"},
      {makeRectangle(10, 20, 40, 60), "0B 0A 00 00 00 14 00 00 00 28 00 00 00 3C 00 00 00 00 00 00 00"},
      {makePolygon({{1, 2}, {3, 4}}, 640, 480),
       "0B 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 02 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00"},
      {buffer, "07 02 00 00 00 61 62"},
      {makeReference(makeString("x")), "1A 22 01 78"},
      {makeDateFromWords(0x01F2A3B4u, 0xFFFFFFFFu), "1D B4 A3 F2 01 FF FF FF FF"},
      {valueFactories().font.make(makeString("Arial"), 12, 2), "10 22 05 41 72 69 61 6C 0C 00 00 00 02 00 00 00"},
      {valueFactories().font.make(kivNil, 0, 0), "10 00 00 00 00 00 00 00 00 00"},
      {valueFactories().form.make(makeTable(4, 100, 75)), "17 09 04 00 00 00 00 00 00 00"},
      {valueFactories().image.fromData(makeString("jpg"), buffer), "12 22 03 6A 70 67 07 02 00 00 00 61 62"},
      {valueFactories().sound.fromData(makeString("wav"), true, buffer),
       "13 22 03 77 61 76 01 00 00 00 07 02 00 00 00 61 62"},
      {valueFactories().richText.make(600, 400, makeList(), kivNil), "11 58 02 00 00 90 01 00 00 23 00 00"},
  };
  // Multi-byte bodies are low byte first. Ints from -127 to 127 take two bytes; -128 moves to
  // three (80 FF), as does 200 (C8 00). Values up to ±32767 fit three bytes, but -32768 and 70000
  // take five, with 70000 written as 70 11 01 00.
  for (const Case& c : cases) {
    // A fresh recorder per case keeps a message from one case from being blamed on the next;
    // last() prints it on failure.
    ErrorRecorder errors;
    EXPECT_EQ(hexBytes(encodeToBytes(c.value)), c.bytes) << text(c.value);
    EXPECT_TRUE(errors.empty()) << errors.last();
  }
  // Long strings take the four-byte length.
  const std::string long300(300, 'z');
  // 300 characters do not fit a one-byte length, so a four-byte length of 300 (2C 01 00 00) comes
  // before the text; 255 still fits the one-byte length after 22.
  EXPECT_EQ(encodeToBytes(makeString(long300)), bytesOf({0x06, 0x2C, 0x01, 0x00, 0x00}) + long300);
  EXPECT_EQ(encodeToBytes(makeString(std::string(255, 'z'))).substr(0, 2), bytesOf({0x22, 0xFF}));
}

TEST(Encoding, ValuesThatCannotBeEncoded) {
  // Gives this test its own factories, which it changes at 627 so that images report a kind the
  // encoder refuses.
  ValueFactoriesLayer factories;
  // An empty kivObject; wrapped under various type tags, it gives the encoder an object with no
  // body it can write.
  class Movie : public kivObject {};
  struct Case {
    Value value;
    const char* message;
    const char* bytes;  // the tag is written, the body is not
  } cases[] = {
      {makeMemoryStream(16), "Cannot encode this type: stream", "0A"},
      {Value::wrap(KIV_MOVIE_TYPE, new Movie), "Cannot encode this type: movie", "14"},
      {Value::wrap(KIV_ARCHIVE_TYPE, new Movie), "Cannot encode this type: application-defined", "18"},
      {Value::wrap(KIV_CURSOR_TYPE, new Movie), "Cannot encode this type: cursor", "0C"},
      {makeUnique(), "Cannot encode this type: unique", "01"},
      // A font that the font layer does not know.
      {Value::wrap(KIV_FONT_TYPE, new Movie), "Cannot encode this type: application-defined", "10"},
  };
  // Each such value still writes its tag byte, then reports once.
  for (const Case& c : cases) {
    ErrorRecorder errors;
    EXPECT_EQ(hexBytes(encodeToBytes(c.value)), c.bytes);
    EXPECT_EQ(errors.take(), c.message);
  }

  // The replacement fields callback gives every image the kind "context", which the encoder
  // rejects by name.
  factories.image.fields = [](const Value&, ImageFields* f) {
    f->kind = makeString("context");
    return true;
  };
  ErrorRecorder errors;
  Value list = makeList();
  asList(list)->append(Value::wrap(KIV_IMAGE_TYPE, new Movie));
  asList(list)->append(makeInt(1));
  // The list header and the image's tag are written, then encoding stops, so the int after the
  // image never appears.
  EXPECT_EQ(hexBytes(encodeToBytes(list)), "23 02 12");
  EXPECT_EQ(errors.take(), "Cannot encode context images");
}

// A list that contains itself would recurse forever; the depth limit of 200 stops it and reports
// once.
TEST(Encoding, ACycleIsReportedNotFollowed) {
  ErrorRecorder errors;
  Value list = makeList();
  asList(list)->append(list);
  encodeToBytes(list);
  EXPECT_EQ(errors.take(), "Cannot encode a value nested more than 200 levels deep (or one that contains itself)");
  asList(list)->pop();  // break the cycle so the list can go
}

TEST(Encoding, WriteFailuresAreReported) {
  unsigned char room[3];
  Value full = makeMemoryStream(room, 3);
  ErrorRecorder errors;
  // 70000 needs five bytes, so in three bytes of room the four-byte body cannot be written and the
  // message names KIVINT.
  EXPECT_FALSE(encodeValue(full, makeInt(70000)));
  EXPECT_EQ(errors.take(), "Cannot write KIVINT to stream");
  // At position 3 the stream is full, so not even the one tag byte fits.
  full.as<kivStreamObject>()->seek(3);
  EXPECT_FALSE(encodeValue(full, makeInt(1)));
  EXPECT_EQ(errors.take(), "Cannot write KIVBYTE to stream");
  // Back at 0 the float's tag fits, but its four-byte body does not.
  full.as<kivStreamObject>()->seek(0);
  EXPECT_FALSE(encodeValue(full, makeFloat(1)));
  EXPECT_EQ(errors.take(), "Cannot write KIVFLOAT to stream");
}

// Bytes that do not decode: each gives nil and one message.
TEST(Encoding, DecodingDamagedBytes) {
  struct Case {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"", "Cannot read KIVBYTE from stream"},
      {bytesOf({0x0A}), "Cannot decode this type: stream"},
      {bytesOf({0x01}), "Cannot decode this type: unique"},
      {bytesOf({0x05}), "Cannot decode this type: application-defined"},
      {bytesOf({0x14}), "Cannot decode this type: movie"},
      {bytesOf({0x24}), "Cannot decode this type: application-defined"},
      {bytesOf({0xFF}), "Cannot decode this type: application-defined"},
      {bytesOf({0x07, 0, 0, 0, 0}), "kivBuffer(KIVINT): Cannot allocate buffer object of size 0"},
      {bytesOf({0x07, 0xFF, 0xFF, 0xFF, 0xFF}), "kivBuffer(KIVINT): Cannot allocate buffer object of size -1"},
      {bytesOf({0x07, 0xFF, 0xFF, 0xFF, 0x7F, 1}), "Cannot read buffer from stream"},
      {bytesOf({0x03, 0x01, 0x02}), "Cannot read KIVINT from stream"},
      {bytesOf({0x21, 0x01}), "Cannot read KIVINT from stream"},
      {bytesOf({0x04, 0x00, 0x00}), "Cannot read KIVFLOAT from stream"},
      {bytesOf({0x20}), "Cannot read KIVBYTE from stream"},
      {bytesOf({0x06, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}), "Cannot read string from stream"},
      {bytesOf({0x06, 0xFE, 0xFF, 0xFF, 0xFF}), "Cannot read string from stream"},
      {bytesOf({0x22, 0x05, 'a', 'b'}), "Cannot read string from stream"},
      {bytesOf({0x08, 0xFF, 0xFF, 0xFF, 0x7F, 0x05, 0x00}), "Cannot read list from stream"},
      {bytesOf({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x05}), "Cannot read list from stream"},
      {bytesOf({0x08, 0x02, 0, 0, 0, 0x03, 1, 0, 0, 0}), "Cannot read IntList from stream"},
      {bytesOf({0x08, 0x00, 0, 0, 0x40, 0x03}), "Cannot read IntList from stream"},
      {bytesOf({0x23, 0x02, 0x20, 0x01}), "Cannot read KIVBYTE from stream"},
      {bytesOf({0x23, 0x02, 0x20}), "Cannot read list from stream"},
      {bytesOf({0x09, 4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}), "Cannot read table from stream"},
      {bytesOf({0x09, 0, 0, 0, 0, 0, 0, 0, 0}), "kivTable(KIVINT,KIVINT,KIVINT): Argument 1 must be greater than zero."},
      {bytesOf({0x09, 4, 0, 0, 0, 1, 0, 0, 0, 0x20, 0x01}), "Cannot read KIVBYTE from stream"},
      {bytesOf({0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x0F}),
       "Cannot read region from stream"},
      {bytesOf({0x0B, 0, 0, 0, 0}), "Cannot read KIVINT from stream"},
      {bytesOf({0x1D, 1, 2, 3, 4}), "Cannot read KIVINT from stream"},
      {bytesOf({0x17, 0x09}), "Cannot read KIVINT from stream"},
      {bytesOf({0x10, 0x22, 0x01, 'A', 0x0C, 0, 0, 0}), "Cannot read KIVINT from stream"},
  };
  // Every damaged input must give nil and exactly the listed message; the input is printed in hex
  // on failure.
  for (const Case& c : cases) {
    ErrorRecorder errors;
    EXPECT_TRUE(decode(c.bytes).isNil()) << hexBytes(c.bytes);
    EXPECT_EQ(errors.take(), c.message) << hexBytes(c.bytes);
  }
}

TEST(Encoding, DeepNestingAndHugeCapacitiesAreBounded) {
  ErrorRecorder errors;
  std::string deep;
  // Each pair opens a list declaring one element inside the previous one, far past the depth of
  // 200 allowed, and the final byte ends the innermost.
  for (int i = 0; i < 100000; ++i) deep += bytesOf({0x23, 0x01});
  deep += bytesOf({0x00});
  EXPECT_TRUE(decode(deep).isNil());
  EXPECT_EQ(errors.take(), "Cannot decode a value nested more than 200 levels deep");

  // A table that declares two billion slots for one entry in 14 bytes is made small; its entry
  // is kept.
  Value table = decode(bytesOf({0x09, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 0x22, 0x01, 'A', 0x20, 0x07}));
  ASSERT_NE(asTable(table), nullptr);
  // The limit grows with input size: at most 4096 + 16 slots per input byte (14 here) + 4, so a
  // few bytes cannot claim two billion slots.
  EXPECT_LE(asTable(table)->capacity(), 4096 + 16 * 14 + 4);
  EXPECT_EQ(asTable(table)->get("A").asInt(), 7);
  // A moderate capacity is kept as written.
  Value kept = decode(bytesOf({0x09, 0x00, 0x04, 0, 0, 0, 0, 0, 0}));
  // A declared capacity of 1024 with no entries is kept exactly.
  EXPECT_EQ(asTable(kept)->capacity(), 1024);
  // Empty tables past the spare-slot budget are still tables, not a report.
  std::string empties = bytesOf({0x23, 0x03});
  for (int i = 0; i < 3; ++i) empties += bytesOf({0x09, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0});
  Value list = decode(empties);
  ASSERT_NE(asList(list), nullptr);
  // Each of the three tables, though over the spare-slot budget, decodes as an empty table.
  for (KIVINT i = 0; i < 3; ++i) {
    ASSERT_NE(asTable(asList(list)->elements()[i]), nullptr) << i;
    EXPECT_EQ(asTable(asList(list)->elements()[i])->count(), 0);
  }
  EXPECT_TRUE(errors.empty()) << errors.last();
}

TEST(Encoding, ShortFormsAndOtherTagsAreRead) {
  ErrorRecorder errors;
  // The reader accepts the long forms too, and a boolean with a payload.
  EXPECT_EQ(decode(bytesOf({0x03, 5, 0, 0, 0})).asInt(), 5);
  Value b = decode(bytesOf({0x02, 7, 0, 0, 0}));
  // The boolean keeps its payload of 7; asInt returns 7, not 1.
  EXPECT_EQ(b.type(), KIV_BOOLEAN_TYPE);
  EXPECT_EQ(b.asInt(), 7);
  // ... and writes that payload back, so a table keyed by it and by true keeps both keys.
  Value keyed = makeTable(4, 100, 75);
  asTable(keyed)->put(b, makeInt(1));
  asTable(keyed)->put(makeBool(true), makeInt(2));
  Value back = decode(encodeToBytes(keyed));
  ASSERT_NE(asTable(back), nullptr);
  // Two entries after the round trip show that the payload 7 survives encoding and stays a key
  // distinct from true.
  EXPECT_EQ(asTable(back)->count(), 2);
  EXPECT_EQ(asTable(back)->get(b).asInt(), 1);
  EXPECT_EQ(stringView(decode(bytesOf({0x06, 2, 0, 0, 0, 'h', 'i'}))), "hi");
  EXPECT_EQ(stringView(decode(bytesOf({0x06, 0, 0, 0, 0}))), "");
  Value list = decode(bytesOf({0x08, 2, 0, 0, 0, 0x05, 0x20, 0x01, 0x22, 0x01, 'x'}));
  ASSERT_NE(asList(list), nullptr);
  EXPECT_EQ(asList(list)->count(), 2);
  // The capacity written in the long form is used as is, here 2.
  EXPECT_EQ(asList(list)->capacity(), 2);
  // The two-byte short form with zero elements gives capacity 4, not 0.
  EXPECT_EQ(asList(decode(bytesOf({0x23, 0x00})))->capacity(), 4);
  // An int list may hold zero entries.
  EXPECT_EQ(asIntList(decode(bytesOf({0x08, 0, 0, 0, 0, 0x03})))->count(), 0);
  // A sound that is not a WAVE in memory is nil, without a report.
  EXPECT_TRUE(decode(bytesOf({0x13, 0x22, 0x03, 'm', 'p', '3', 1, 0, 0, 0, 0x00})).isNil());
  EXPECT_TRUE(errors.empty()) << errors.last();
}

// Encodes and decodes, then checks the result prints the same and encodes to the same bytes.
void expectRoundTrip(const Value& v) {
  // Comparing the re-encoded bytes catches differences the text hides, such as capacity.
  ErrorRecorder errors;
  const std::string bytes = encodeToBytes(v);
  Value back = decode(bytes);
  EXPECT_EQ(back.type(), v.type()) << text(v);
  EXPECT_EQ(text(back), text(v));
  EXPECT_EQ(hexBytes(encodeToBytes(back)), hexBytes(bytes));
  EXPECT_TRUE(errors.empty()) << errors.last();
}

TEST(Encoding, EveryTypeRoundTrips) {
  // Covers each int width boundary and the minimum, written as -2147483647 - 1 because 2147483648
  // does not fit an int literal.
  for (KIVINT i : {0, 1, -1, 127, -127, 128, -128, 32767, -32767, 32768, -32768, 2147483647, -2147483647 - 1}) {
    Value back = decode(encodeToBytes(makeInt(i)));
    EXPECT_TRUE(valueEquals(back, makeInt(i))) << i;
  }
  for (float f : {0.0f, -0.5f, 3.25e10f, 1e-30f}) EXPECT_TRUE(valueEquals(decode(encodeToBytes(makeFloat(f))), makeFloat(f)));
  // 255 and 256 straddle the one-byte length, the embedded zero checks that the length is written
  // rather than a terminator, and 100000 characters checks a large body.
  for (std::string s : {std::string(), std::string("x"), std::string(255, 'a'), std::string(256, 'b'),
                        std::string("nul\0inside", 10), std::string(100000, 'c')}) {
    EXPECT_TRUE(valueEquals(decode(encodeToBytes(makeString(s))), makeString(s)));
  }
  expectRoundTrip(makeBool(true));
  expectRoundTrip(makeBool(false));
  expectRoundTrip(kivNil);
  expectRoundTrip(bufferFromBytes("\x00\x01\x02", 3));
  expectRoundTrip(intList({}));
  expectRoundTrip(intList({1, -2, 300000, 7}));
  expectRoundTrip(makeRectangle(-5, 6, 7, 80));
  expectRoundTrip(makePoint(3, 4));
  expectRoundTrip(makePolygon({{0, 0}, {10, 0}, {0, 10}}, 640, 480));
  expectRoundTrip(makeDate(1996, 5, 17, 14, 5, 9, 10, 11));
  expectRoundTrip(makeDate(-3));
  expectRoundTrip(valueFactories().font.make(makeString("Courier New"), 10, 5));
  expectRoundTrip(valueFactories().image.fromData(makeString("dib"), bufferFromBytes("BM", 2)));
  expectRoundTrip(valueFactories().sound.fromData(makeString("wav"), false, makeString("click.wav")));
  expectRoundTrip(valueFactories().richText.make(10, 20, makeList(), makeList()));
  // decodeText parses the printed notation, giving nested lists, int lists, tables and rectangles
  // in one value.
  expectRoundTrip(decodeText("(list 1 2.5 \"three\" (intlist 4 5) (table (\"k\" (list))) (rect 1 2 3 4))"));
  expectRoundTrip(decodeText("(form (\"Name\" \"Start\") (\"Control List\" (list (control (\"Class\" \"B\")))))"));

  Value ref = decode(encodeToBytes(makeReference(makeString("intro.frm"))));
  EXPECT_EQ(stringView(referenceName(ref)), "intro.frm");
  // The decoded polygon again holds its repeated closing point, (0,0) at index 3.
  Value polygon = decode(encodeToBytes(makePolygon({{0, 0}, {10, 0}, {0, 10}}, 640, 480)));
  ASSERT_EQ(asRegion(polygon)->points.size(), 4u);
  EXPECT_EQ(asRegion(polygon)->points[3].x, 0);
  // A date without time fields prints only its day part after decoding.
  EXPECT_EQ(stringView(dateToText(decode(encodeToBytes(makeDate(1996, 5, 17))))), "5/17/1996");
}

TEST(Encoding, TablesKeepCapacityKeysAndValuesPastDeletedSlots) {
  Value table = makeTable(16, 100, 75);
  kivTableObject* t = asTable(table);
  for (int i = 0; i < 10; ++i) t->put(makeInt(i), makeString(std::to_string(i)));
  // Removes keys 0, 3, 6 and 9, leaving deleted slots among live ones.
  for (int i = 0; i < 10; i += 3) t->remove(makeInt(i));
  Value back = decode(encodeToBytes(table));
  const kivTableObject* b = asTable(back);
  ASSERT_NE(b, nullptr);
  // The capacity of 16 is written and read back, not recomputed from the count.
  EXPECT_EQ(b->capacity(), 16);
  EXPECT_EQ(b->count(), t->count());
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(b->contains(makeInt(i)), i % 3 != 0);
    if (i % 3) {
      EXPECT_EQ(stringView(b->get(makeInt(i))), std::to_string(i));
    }
  }
}

// A table left sparse by removals comes back with its capacity, so with its slot order.
TEST(Encoding, ASparseTableKeepsItsSlotOrder) {
  Value table = makeTable(8192, 100, 75);
  kivTableObject* t = asTable(table);
  // 100 keys spaced 97 apart in 8192 slots leave the table sparse.
  for (int i = 0; i < 100; ++i) t->put(makeInt(i * 97), makeString("v" + std::to_string(i)));
  Value back = decode(encodeToBytes(table));
  const kivTableObject* b = asTable(back);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->capacity(), 8192);
  // Every slot is compared, empty ones included, so any change in slot order fails.
  for (KIVINT slot = 0; slot < 8192; ++slot) ASSERT_TRUE(valueEquals(b->keyAt(slot), t->keyAt(slot))) << slot;
}

// A file stream goes through the decoder's chunks: values across chunk boundaries, and the
// stream left exactly after each value.
TEST(Encoding, DecodesFromAFileStreamValueAfterValue) {
  // Gives the test a scratch place for its file.
  const ScratchDirectory scratch;
  const std::string path = scratch.file("encoding-stream.kiv");
  Value big = makeList(4, 100);
  for (int i = 0; i < 3000; ++i) asList(big)->append(makeString("item " + std::to_string(i)));
  Value ints = makeList(4, 100, KIV_INT_ELEMENTS);
  for (int i = 0; i < 5000; ++i) asList(ints)->appendInt(i * 7);
  const std::string longText(10000, 'q');
  {
    // The inner block ends out's lifetime before the file is opened again for reading.
    Value out = kivFileStream(path, KIV_STREAM_READ | KIV_STREAM_CREATE, false);
    ASSERT_FALSE(out.isNil());
    ASSERT_TRUE(encodeValue(out, makeInt(1)));
    ASSERT_TRUE(encodeValue(out, big));
    ASSERT_TRUE(encodeValue(out, makeString(longText)));
    ASSERT_TRUE(encodeValue(out, ints));
    ASSERT_TRUE(encodeValue(out, makeInt(2)));
  }
  ErrorRecorder errors;
  Value in = kivFileStream(path, KIV_STREAM_READ, false);
  auto* s = in.as<kivStreamObject>();
  EXPECT_EQ(decodeValue(in).asInt(), 1);
  // An int of 1 takes two bytes, like makeInt(5)'s "20 05", so the stream sits at 2 after the
  // first value.
  EXPECT_EQ(s->position(), 2);
  Value list = decodeValue(in);
  ASSERT_NE(asList(list), nullptr);
  ASSERT_EQ(asList(list)->count(), 3000);
  EXPECT_EQ(stringView(asList(list)->get(2999)), "item 2999");
  EXPECT_EQ(stringView(decodeValue(in)), longText);
  Value intsBack = decodeValue(in);
  ASSERT_NE(asIntList(intsBack), nullptr);
  EXPECT_EQ(asIntList(intsBack)->getInt(4999), 4999 * 7);
  EXPECT_EQ(decodeValue(in).asInt(), 2);
  // After five values the stream is exactly at its end, with nothing left unread.
  EXPECT_TRUE(s->atEnd());
  EXPECT_TRUE(errors.empty()) << errors.last();
  // Deletes the file the test wrote.
  std::remove(path.c_str());
}

}  // namespace

/*
 * Checks the byte-string helpers: slicing, character access, searching, copying out, the plain,
 * upper and lower character tables, hashing, decimal parsing, and the path helpers. Errors the
 * helpers raise are caught by an ErrorRecorder, whose take() returns the reported message, so a
 * test can check both a result and its message.
 */
#include <gtest/gtest.h>

#include "framework/object/FileName.h"
#include "platform/core/files/DiscPath.h"
#include "framework/object/String.h"
#include "tests/support/ErrorRecorder.h"

namespace {

// Out-of-range arguments are not handled alike. stringLeft(abc, 4) clamps to the whole string,
// while stringRight(abc, 4) and a stringMid start of -1 give the empty string. stringMid clamps
// only its length, so (1, 10) yields "bc".
TEST(String, Slicing) {
  Value abc = makeString("abc");
  struct Case {
    Value result;
    const char* expected;
  } cases[] = {
      {stringRight(abc, 3), "abc"}, {stringRight(abc, 4), ""},    {stringRight(abc, 1), "c"},
      {stringLeft(abc, 4), "abc"},  {stringLeft(abc, 2), "ab"},   {stringLeft(abc, 0), ""},
      {stringMid(abc, 1, 10), "bc"}, {stringMid(abc, 3, 1), ""},  {stringMid(abc, 0, 0), ""},
      {stringMid(abc, 1, 1), "b"},  {stringMid(abc, -1, 2), ""},
      {stringConcat(abc, makeString("de")), "abcde"},
  };
  for (const Case& c : cases) EXPECT_EQ(stringView(c.result), c.expected);
}

TEST(String, CharAtReportsAnIndexOutOfRange) {
  ErrorRecorder errors;
  Value abc = makeString("abc");
  EXPECT_EQ(stringCharAt(abc, 1), 'b');
  // An index equal to the length is already out of range: the call returns -1 and reports that
  // index.
  EXPECT_EQ(stringCharAt(abc, 3), -1);
  EXPECT_EQ(errors.take(), "String index out of range: 3");
  // Characters come back unsigned, so a high byte reads as 0xE9 and not as a negative number.
  EXPECT_EQ(stringCharAt(makeString("\xe9"), 0), 0xE9);
}

TEST(String, Searching) {
  Value abcb = makeString("abcb");
  EXPECT_EQ(stringIndexOf(abcb, "b", 2), 3);
  EXPECT_EQ(stringIndexOf(abcb, "b", 0), 1);
  EXPECT_EQ(stringIndexOf(abcb, "x", 0), -1);
  EXPECT_EQ(stringIndexOf(abcb, "", 2), 2);
  EXPECT_EQ(stringIndexOfChar(abcb, 'c', 0), 2);
  EXPECT_EQ(stringIndexOfChar(abcb, 'a', 1), -1);
  // For stringLastIndexOf the third argument keeps matches away from the end. With 0 the "b" at 3
  // is found; with 2 that match is passed over and the one at 1 is returned.
  EXPECT_EQ(stringLastIndexOf(abcb, "b", 0), 3);
  EXPECT_EQ(stringLastIndexOf(abcb, "b", 2), 1);
  EXPECT_EQ(stringLastIndexOf(abcb, "cb", 0), 2);
  EXPECT_EQ(stringLastIndexOf(abcb, "z", 0), -1);
}

TEST(String, GetChars) {
  char destination[8] = "xxxxxxx";
  Value five = makeString("hello");
  // Five bytes leave no room for the terminator after "hello", so the call fails and leaves the
  // destination untouched.
  EXPECT_FALSE(stringGetChars(five, destination, 5));
  EXPECT_STREQ(destination, "xxxxxxx");
  EXPECT_TRUE(stringGetChars(five, destination, 6));
  EXPECT_STREQ(destination, "hello");
}

TEST(String, CharacterTables) {
  EXPECT_EQ(stringView(stringPlain(makeString("\xdcnter"))), "Unter");
  EXPECT_EQ(stringView(stringPlain(makeString("\x93Hi\x94"))), "\"Hi\"");
  EXPECT_EQ(stringView(stringPlain(makeString("caf\xe9 \x96 na\xefve\t\xdf\xd7\xf7\xb2"))), "cafe - naive BX/2");
  EXPECT_EQ(stringView(stringPlain(makeString("\xf0\xfe\xde\x80"))), "    ");
  EXPECT_EQ(stringView(stringUpper(makeString("abc\xe9\x9a\x9c\xff\xdf\xf0\xf7"))), "ABC\xc9\x8a\x8c\x9f\xdf\xf0\xf7");
  EXPECT_EQ(stringView(stringLower(makeString("ABC\xc9\x8a\x8c\x9f\xd0\xd7"))), "abc\xe9\x9a\x9c\xff\xd0\xd7");
  // Every letter the upper-case table changes comes back through the lower-case table.
  for (int c = 0; c < 256; ++c) {
    unsigned char u = upperCaseChar(static_cast<unsigned char>(c));
    // Only changed bytes are checked, since a byte the table leaves alone need not round-trip.
    if (u != c) {
      EXPECT_EQ(lowerCaseChar(u), c) << c;
    }
  }
}

TEST(String, HashMatchesTheDefinedFunction) {
  EXPECT_EQ(stringHash(""), 0);
  // A single byte hashes to 32 times its signed value: 'a' (97) gives 3104, and the high byte read
  // as -23 gives -736.
  EXPECT_EQ(stringHash("a"), 3104);
  EXPECT_EQ(stringHash("ab"), 49512);
  EXPECT_EQ(stringHash("\xe9"), -736);  // bytes count as signed
  EXPECT_EQ(makeString("ab").object()->hash(), 49512);
}

TEST(String, DecimalConversions) {
  struct Case {
    const char* text;
    KIVINT value;
  } ints[] = {{"12abc", 12}, {"  +7", 7}, {"-0", 0}, {"", 0}, {"x1", 0}, {"99999999999", 2147483647},
              {"-99999999999", -2147483647 - 1}, {"\t\n 42 ", 42}};
  // decimalToInt skips leading whitespace, takes an optional sign, then reads digits up to the
  // first other character. Text with no digits gives 0, and overflow clamps to the KIVINT limits
  // shown.
  for (const Case& c : ints) EXPECT_EQ(decimalToInt(c.text), c.value) << c.text;

  EXPECT_FLOAT_EQ(decimalToFloat(".5"), 0.5f);
  EXPECT_FLOAT_EQ(decimalToFloat(" -1.25e2x"), -125.0f);
  EXPECT_FLOAT_EQ(decimalToFloat("+3"), 3.0f);
  EXPECT_EQ(decimalToFloat("--3"), 0.0f);

  KIVINT i = 0;
  KIVFLOAT f = 0;
  // The parseWhole functions succeed only when the whole text is a number, so an exponent,
  // trailing letters or a lone sign make them return false.
  EXPECT_TRUE(parseWholeInt("007", &i));
  EXPECT_EQ(i, 7);
  EXPECT_TRUE(parseWholeInt("-3", &i));
  EXPECT_EQ(i, -3);
  EXPECT_FALSE(parseWholeInt("1e5", &i));
  EXPECT_FALSE(parseWholeInt("-", &i));
  EXPECT_TRUE(parseWholeFloat(".5", &f));
  EXPECT_EQ(f, 0.5f);
  EXPECT_TRUE(parseWholeFloat("1.5", &f));
  EXPECT_FALSE(parseWholeFloat("1.5x", &f));
}

TEST(FileName, Parts) {
  struct Case {
    const char* path;
    const char* file;
    const char* directory;
    const char* extension;
  } cases[] = {
      {"C:\\A\\B.TXT", "B.TXT", "C:\\A", "TXT"},
      {"NAME", "NAME", "", ""},
      {"disc/art/cover.rle", "cover.rle", "disc/art", "rle"},
      {"\\ROOT", "\\ROOT", "", ""},
      {".hidden", ".hidden", "", ""},
  };
  // Both separators split a path. A leading separator or dot stays part of the name, so "\\ROOT"
  // has no directory and ".hidden" has no extension.
  for (const Case& c : cases) {
    EXPECT_EQ(filePart(c.path), c.file) << c.path;
    EXPECT_EQ(directoryPart(c.path), c.directory) << c.path;
    EXPECT_EQ(extensionPart(c.path), c.extension) << c.path;
  }
  // joinPath leaves exactly one forward slash at the join, whatever separators the parts already
  // carry there, and an empty directory gives the file name alone.
  EXPECT_EQ(joinPath("a/b", "c.txt"), "a/b/c.txt");
  EXPECT_EQ(joinPath("a/b/", "\\c.txt"), "a/b/c.txt");
  EXPECT_EQ(joinPath("", "c.txt"), "c.txt");
  EXPECT_EQ(platform::normaliseSeparators("MEDIA\\ART\\X.BMP"), "MEDIA/ART/X.BMP");
}

}  // namespace

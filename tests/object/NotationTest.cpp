/*
 * Tests the text notation in both directions. NotationReader parses words, numbers, strings,
 * lists, tables and typed forms such as rect, font or date into values, and valueToText prints
 * values back. decodeText resolves bare words the way the standard constants do. The reader keeps
 * its text and a position, so read() can be called again for the next value, and errorPosition()
 * gives the offset of a failure, which locationOf turns into a line and column. Strict reading
 * turns text that plain reading passes over into errors. Values of later layers, such as forms,
 * images and sounds, are built through the valueFactories hooks.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/object/Buffer.h"
#include "framework/object/Date.h"
#include "framework/object/List.h"
#include "framework/object/Notation.h"
#include "framework/object/Reference.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"
#include "tests/support/ErrorRecorder.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// Prints quoted by default, the form most expectations here use.
std::string text(const Value& v, bool quoted = true) { return std::string(stringView(valueToText(v, quoted))); }

Value read(std::string_view source) { return decodeText(source); }

// Reading a text and printing the result back with the quoted flag.
TEST(NotationReader, ReadsEachFormAndPrintsItBack) {
  // In these cases, words match regardless of case, and numbers lose leading zeros and a plus
  // sign. A parenthesis followed by blanks yields only the first value inside, and an intlist
  // turns strings and floats into integers (3.9 becomes 3). A table keeps the first value of an
  // entry and the last of a repeated key, and rgb packs red into the low byte.
  struct Case {
    const char* source;
    const char* printed;
  } cases[] = {
      {"TRUE", "true"},
      {"True", "true"},
      {"false", "false"},
      {"nil", "KIV_NIL"},
      {"007", "7"},
      {"-3", "-3"},
      {"+4", "4"},
      {"1.5", "1.5"},
      {".5", "0.5"},
      {"-2.25", "-2.25"},
      {"\"text\"", "\"text\""},
      {"black", "1"},
      {"red", "255"},
      {"(rgb 255 0 0)", "255"},
      {"(RGB 0 0 255)", "16711680"},
      {"magenta", "16711935"},
      {"bold", "2"},
      {"doubleUnderline", "8"},
      {"(list)", "(list)"},
      {"(list 1)", "(list 1)"},
      {"(1 2 3)", "(list 1\n      2\n      3)"},
      {"(list 1 (list 2 3))", "(list 1\n      (list 2\n            3))"},
      {"(intlist 1 \"2\" 3.9)", "(intlist 1\n      2\n      3)"},
      {"(  true false)", "true"},
      {"(rect 10 20 30 40)", "(rect 10 20 30 40)"},
      {"(point 5 6)", "(point 5 6)"},
      {"(region (0 0) (10 0) (0 10))", "(region (0 0) (10 0) (0 10))"},
      {"(table (\"A\" 1 2 3))", "(table (\"A\" 1))"},
      {"(table)", "(table )"},
      {"(table (\"A\" 1) (\"A\" 2))", "(table (\"A\" 2))"},
      {"\"a\\x41b\"", "\"aAb\""},
      {"\"tab\\there\\nline \\\"q\\\" back\\\\slash\\r\"", "\"tab\\there\\nline \\\"q\\\" back\\\\slash\\r\""},
      {"\"line\nbreak\"", "\"line\\nbreak\""},
      {"  ; a comment\n  42 ; and another", "42"},
      {"1 2", "1"},
      {"(font \"Arial\" 12 \"BOLD\")", "(font \"Arial\" 12 2)"},
      {"(font \"Arial\" 12 bold)", "(font \"Arial\" 12 2)"},
      {"(font \"Arial\" 12 \"Italic\")", "(font \"Arial\" 12 1)"},
      {"(font \"Arial\" 9 \"heavy\")", "(font \"Arial\" 9 0)"},
      {"(font \"Times New Roman\" 10)", "(font \"Times New Roman\" 10 0)"},
      {"(form (\"Name\" \"Start\"))", "(form (\"Name\" \"Start\"))"},
      {"(control (\"Class\" \"kivButton\"))", "(control (\"Class\" \"kivButton\"))"},
      {"(reference \"pic.bmp\")", "<application-defined>"},
      {"(date (\"Year\" 1996) (\"Month\" 5))", "<application-defined>"},
  };
  // Each case gets a fresh recorder, so any report is tied to the source that caused it.
  for (const Case& c : cases) {
    ErrorRecorder errors;
    EXPECT_EQ(text(read(c.source)), c.printed) << c.source;
    EXPECT_TRUE(errors.empty()) << c.source << ": " << errors.last();
  }
}

TEST(NotationReader, TableOfStringsNumbersAndLists) {
  Value v = read("(table (\"A\" 1)\n       (\"B\" (list 1 2.5 \"x\")))");
  const kivTableObject* t = asTable(v);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->count(), 2);
  EXPECT_EQ(t->get("A").asInt(), 1);
  const kivList* b = asList(t->get("B"));
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->count(), 3);
  // Each list element keeps its own type: integer, float, string.
  EXPECT_EQ(b->get(0).type(), KIV_INT_TYPE);
  EXPECT_EQ(b->get(1).type(), KIV_FLOAT_TYPE);
  EXPECT_FLOAT_EQ(b->get(1).asFloat(), 2.5f);
  EXPECT_EQ(stringView(b->get(2)), "x");
}

TEST(NotationReader, ParenthesisBeforeADelimiterIsPassedOver) {
  // A constants table of the test's own replaces the standard one.
  Value constants = makeTable();
  asTable(constants)->put("a", makeInt(10));
  asTable(constants)->put("b", makeInt(20));
  // Right after "(", a word opens a plain list of the looked-up values. After blanks, the
  // parenthesis is passed over and only the first value is read.
  NotationReader list("(a b)", constants);
  EXPECT_EQ(text(list.read()), "(list 10\n      20)");
  NotationReader single("(  a b)", constants);
  EXPECT_EQ(text(single.read()), "10");
  // A word that only begins like a keyword starts a plain list.
  asTable(constants)->put("tables", makeInt(3));
  NotationReader tables("(tables 4)", constants);
  // "tables" is looked up as a constant, not taken as the table keyword.
  EXPECT_EQ(text(tables.read()), "(list 3\n      4)");
}

// What the reader passes over is an error in strict reading, at the place it begins; plain
// reading is unchanged.
TEST(NotationReader, StrictReadingRefusesWhatIsPassedOver) {
  struct Case {
    const char* text;
    bool plainReads;  // plain reading gives a value without a report
    const char* message;
    std::size_t at;
  };
  const Case cases[] = {
      {"(table (\"A\" 1 junk) (\"B\" 2))", true,
       "Text after the value of a table entry (a closing quote or parenthesis missing before it?): junk) (\"B\" 2))", 14},
      {"(table (\"A\" \"x)\n (\"B\" \"y\"))", false,
       "Text after the value of a table entry (a closing quote or parenthesis missing before it?): B\" \"y\"))", 19},
      {"(  true)", true, "A \"(\" must be followed by a word: (  true)", 0},
      {"(table (\"A\" 1)\n (\"A\" 2))", true, "The key \"A\" is given twice; the first would be lost: (\"A\" 2))", 16},
      {"(list blue-and-then-some-words-that-run-on-far-past-what-a-word-may-hold)", false,
       "Word too long (the reader would cut it): blue-and-then-some-words-that-run-on-far-past-what-a-word-may-hold)", 6},
  };
  // Each case uses a fresh reader. It is read plainly when that gives a value without a report,
  // then strictly, which must give nil, exactly this message, and the offset where the passed-over
  // text begins.
  for (const Case& c : cases) {
    ErrorRecorder errors;
    if (c.plainReads) {
      NotationReader plain(c.text, standardConstants());
      EXPECT_FALSE(plain.read().isNil()) << c.text;
      EXPECT_TRUE(errors.empty()) << errors.last();
    }
    NotationReader strict(c.text, standardConstants());
    strict.setStrict(true);
    EXPECT_TRUE(strict.read().isNil()) << c.text;
    EXPECT_EQ(errors.take(), c.message) << c.text;
    // The offset counts bytes from 0: in the first case 14 is where "junk" begins, and in the
    // duplicate-key case 16 is the second entry's "(".
    EXPECT_EQ(strict.errorPosition(), c.at) << c.text;
  }
  // Comments and blanks before an entry's ")" are fine.
  ErrorRecorder errors;
  // A comment between the value and the ")" is passed over even in strict mode.
  NotationReader commented("(table (\"A\" 1 ; one\n ))", standardConstants());
  commented.setStrict(true);
  EXPECT_EQ(text(commented.read()), "(table (\"A\" 1))");
  EXPECT_TRUE(errors.empty()) << errors.last();
}

TEST(NotationReader, WithoutConstantsBareWordsAreStringsInInitialCapitals) {
  // With nil for constants, a bare word becomes a string that keeps its first letter and lowers
  // the rest, so HELLO reads as Hello and world is unchanged.
  NotationReader reader("(list HELLO world)", kivNil);
  EXPECT_EQ(text(reader.read()), "(list \"Hello\"\n      \"world\")");
}

TEST(NotationReader, LongWordsAreCutAndTheRestReadAsTheNextToken) {
  // 63 characters is the longest word kept, and the two characters beyond it are read as a
  // separate word.
  const std::string word(63, 'a');
  const std::string source = "(list " + word + "bc)";
  NotationReader reader(source, kivNil);
  Value v = reader.read();
  const kivList* l = asList(v);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->count(), 2);
  EXPECT_EQ(stringView(l->get(0)).size(), 63u);
  EXPECT_EQ(stringView(l->get(1)), "bc");
}

TEST(NotationReader, RegionsRectanglesAndPoints) {
  Value polygon = read("(region (0 0) (10 0) (0 10))");
  const kivRegion* r = asRegion(polygon);
  ASSERT_NE(r, nullptr);
  // A region closes its polygon: three points come back as four, the last repeating the first, (0,
  // 0). left, top, right and bottom give the bounding box.
  ASSERT_EQ(r->points.size(), 4u);
  EXPECT_EQ(r->points[3].x, 0);
  EXPECT_EQ(r->points[3].y, 0);
  EXPECT_EQ(r->left, 0);
  EXPECT_EQ(r->top, 0);
  EXPECT_EQ(r->right, 10);
  EXPECT_EQ(r->bottom, 10);

  // rect takes left, top, width and height, so 10 20 30 40 gives right 40 and bottom 60.
  Value rectangle = read("(rect 10 20 30 40)");
  const kivRegion* rect = asRegion(rectangle);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->left, 10);
  EXPECT_EQ(rect->top, 20);
  EXPECT_EQ(rect->right, 40);
  EXPECT_EQ(rect->bottom, 60);

  // The box of a polygon starts from the desktop's size.
  Value far = read("(region (700 500) (800 600))");
  // left and top are taken as minima starting from 640 and 480, so points at 700 and 500 or beyond
  // leave them at those values.
  EXPECT_EQ(asRegion(far)->left, 640);
  EXPECT_EQ(asRegion(far)->top, 480);
}

TEST(NotationReader, DatesAndReferences) {
  // The date takes its fields from named entries and prints as month/day/year.
  Value date = read("(date (\"Year\" 1996) (\"Month\" 5) (\"Day\" 17))");
  EXPECT_EQ(stringView(dateToText(date)), "5/17/1996");
  Value ref = read("(reference \"intro.frm\")");
  EXPECT_EQ(ref.type(), KIV_REFERENCE_TYPE);
  EXPECT_EQ(stringView(referenceName(ref)), "intro.frm");
}

TEST(NotationReader, FormsAndControlsKeepTheirPropertyTables) {
  Value form = read("(form (\"Name\" \"Start\") (\"Origin X\" 10))");
  ASSERT_EQ(form.type(), KIV_FORM_TYPE);
  // The form's properties come back as the table that was read.
  Value properties = valueFactories().form.properties(form);
  EXPECT_EQ(asTable(properties)->get("Origin X").asInt(), 10);
  Value control = read("(control (\"Class\" \"kivButton\") (\"Hot Spot\" (rect 0 0 5 5)))");
  ASSERT_EQ(control.type(), KIV_CONTROL_TYPE);
  // Only the start is compared, which leaves the order of the two entries unchecked.
  EXPECT_EQ(text(valueFactories().control.properties(control)).substr(0, 7), "(table ");
}

TEST(NotationReader, FilesAreReadRelativeToTheCurrentDirectoryByDefault) {
  const ScratchDirectory scratch;
  const std::string path = scratch.file("notation-file.txt");
  // Written in binary mode so the file keeps its carriage return, 8 bytes in all.
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("one\r\ntwo", f);
  std::fclose(f);
  // file reads the bytes as they are, while textfile turns the CR LF pair into a single newline.
  Value binary = read("(file \"" + path + "\")");
  ASSERT_EQ(binary.type(), KIV_BUFFER_TYPE);
  EXPECT_EQ(binary.as<kivBufferObject>()->length(), 8);
  Value textMode = read("(textfile \"" + path + "\")");
  ASSERT_EQ(textMode.type(), KIV_BUFFER_TYPE);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(textMode.as<kivBufferObject>()->bytes()),
                        textMode.as<kivBufferObject>()->length()),
            "one\ntwo");
  std::remove(path.c_str());

  ErrorRecorder errors;
  // A relative name is looked up in the current directory. A missing file gives nil and a report
  // naming it.
  EXPECT_TRUE(read("(file \"no-such-file.bin\")").isNil());
  EXPECT_EQ(errors.take(), "kivFileStream: Cannot open no-such-file.bin");
}

TEST(NotationReader, FactoriesBuildTheLaterLayersValues) {
  // The reader calls the layer's image hook for (image ...), passing the name as a string value,
  // and returns the hook's result unchanged.
  ValueFactoriesLayer factories;
  Value seenName;
  factories.image.fromName = [&](const Value& name) {
    seenName = name;
    return makeInt(99);
  };
  EXPECT_EQ(read("(image \"logo.bmp\")").asInt(), 99);
  EXPECT_EQ(stringView(seenName), "logo.bmp");
}

// Every message of the reader, with where reading stopped.
TEST(NotationReader, ReportsEachErrorWithItsPosition) {
  // line and column count from 1 and come from errorPosition through locationOf. Most messages
  // quote the text from the stop onward.
  struct Case {
    std::string source;
    std::string message;
    std::size_t line, column;
  } cases[] = {
      {"  ; only a comment\n  ", "Malformed object representation:   ; only a comment\n  ", 2, 3},
      {"", "Malformed object representation: ", 1, 1},
      {"(list 1 2", "Unterminated list:  1 2", 1, 10},
      {"(table (\"A\" 1)", "Unterminated table (\"A\" 1)", 1, 15},
      {"(table (\"A\" 1", "Unterminated table (\"A\" 1", 1, 14},
      {"(table (\"A\"", "Unterminated table (\"A\"", 1, 12},
      {"(table\n  x)", "Bad table syntax: \n  x)", 2, 3},
      {"\"abc", "Unterminated string constant: abc", 1, 5},
      {"\"abc\\", "Unterminated string constant: abc\\", 1, 6},
      {"(point 1 2 3)", "Cannot read point (two INTS expected) (list 1 2 3)", 1, 1},
      {"(rect 1 2 3)", "Cannot read rectangle (four INTS expected) (list 1 2 3)", 1, 1},
      {"(rgb 1 2)", "Cannot read color spec (expecting list of 3 INTs): (list 1 2)", 1, 1},
      {"(font \"Arial\")", "Cannot read font name (string expected): (list Arial)", 1, 1},
      {"(font 12 12)", "Cannot read font name (string expected): (list 12 12)", 1, 1},
      {"(font \"Arial\" 12 1.5)", "Bad font spec: (list Arial 12 1.5)", 1, 1},
      {"(region)", "Cannot read region (points expected) (list)", 1, 1},
      {"(region (1 2) 3)", "Cannot read region point (two INTS expected) 3", 1, 1},
      {"(reference)", "Malformed object representation: )", 1, 11},
      {"(reference \"a\" \"b\")", "Malformed object representation:  \"a\" \"b\")", 1, 11},
      {"(reference 1)", "Reference argument must be a string:  1)", 1, 11},
      {"(image 1)", "Image argument must be a string:  1)", 1, 7},
      {"(textfile 1)", "File argument must be a string:  1)", 1, 10},
      {"(file 1)", "File argument must be a string:  1)", 1, 6},
      {"(sound 1)", "Sound argument must be a string:  1)", 1, 7},
      {"(soundfile 1)", "Sound argument must be a string:  1)", 1, 11},
      {"(date (\"Month\" 5))", "Date must specify a year: (table (Month 5))", 1, 1},
      {"\"a\\qb\"", "Invalid string escape code: '\\q'", 1, 3},
      {"\"a\\xZZ\"", "Bad character code in string: \\xZZ", 1, 3},
      {"foo", "Undefined constant: 'foo' while parsing foo", 1, 1},
      {"1e5", "Undefined constant: '1e5' while parsing 1e5", 1, 1},
      {"(list 1\n  oops)", "Undefined constant: 'oops' while parsing oops)", 2, 3},
      {"(table (\"A\" 1) (\"B\" ))", "Undefined constant: ')' while parsing ))", 1, 21},
      {"(control (\"Name\" \"x\"))", "Control data must have a 'Class' property:\n(table (Name x))", 1, 1},
  };
  // The handler records the reader's position at the moment of each report, so the check sees
  // where the reader stood when it reported, and it requires exactly one report per source.
  for (const Case& c : cases) {
    std::vector<std::size_t> stops;
    NotationReader reader(c.source, standardConstants());
    ScopedErrorHandler handler([&](const char* message) {
      stops.push_back(reader.errorPosition());
      EXPECT_EQ(message, c.message) << c.source;
      return 0;
    });
    reader.read();
    ASSERT_EQ(stops.size(), 1u) << c.source;
    // For "(list 1 2" the stop is offset 9, the text's end, which shows as column 10.
    TextLocation at = locationOf(reader.text(), stops[0]);
    EXPECT_EQ(at.line, c.line) << c.source;
    EXPECT_EQ(at.column, c.column) << c.source;
  }
}

TEST(NotationReader, ResultsAfterAnError) {
  ErrorRecorder errors;
  // The string read so far survives an unterminated string; everything else gives nil.
  EXPECT_EQ(stringView(read("\"abc")), "abc");
  EXPECT_TRUE(read("(list 1 \"abc").isNil());
  EXPECT_TRUE(read("(list 1 foo 2)").isNil());
  EXPECT_TRUE(read("(date (\"Day\" 3))").isNil());
  // Four reads, four reports.
  EXPECT_EQ(errors.messages.size(), 4u);
  errors.take();
  // A bad escape is reported and the string goes on, the escaped character standing for itself.
  EXPECT_EQ(text(read("(list \"a\\qb\" 2)")), "(list \"aqb\"\n      2)");
  // "\x" with a single hex digit is a bad code: the x stands for itself and the digit follows it,
  // giving "x4".
  EXPECT_EQ(stringView(read("\"\\x4\"")), "x4");
  // One report for each bad escape.
  EXPECT_EQ(errors.messages.size(), 2u);
}

TEST(NotationReader, DeepNestingIsReportedNotRecursedInto) {
  ErrorRecorder errors;
  std::string deep;
  // 10000 opened lists with nothing closing them. The reader gives one report about depth and nil
  // instead of recursing that far.
  for (int i = 0; i < 10000; ++i) deep += "(list ";
  EXPECT_TRUE(read(deep).isNil());
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].rfind("Value nested too deeply: ", 0), 0u);
}

TEST(NotationReader, TextEndsAtItsFirstZeroByte) {
  ErrorRecorder errors;
  // Reading stops at the zero byte: 12 reads fine, while the list is unterminated at that point.
  EXPECT_EQ(read(std::string("12\0 junk", 8)).asInt(), 12);
  EXPECT_TRUE(read(std::string("(list 1\0 2)", 11)).isNil());
  EXPECT_EQ(errors.take(), "Unterminated list:  1");
}

TEST(NotationReader, DecodeStringTakesStringsAndBuffers) {
  // rgb puts red in the low byte, so green 255 is shifted by 8 bits, giving 65280.
  EXPECT_EQ(kivDecodeString(makeString("(rgb 0 255 0)")).asInt(), 65280);
  // Only the first 10 bytes go into the buffer, so "trailing" is never read.
  Value buffer = bufferFromBytes("(list 1 2)trailing", 10);
  EXPECT_EQ(asList(kivDecodeString(buffer))->count(), 2);
  ErrorRecorder errors;
  EXPECT_TRUE(kivDecodeString(makeInt(3)).isNil());
  // Any type other than a string or buffer is refused with nil and a report.
  EXPECT_EQ(errors.take(), "Bad type for argument 1 of kivDecodeString(stringOrBuf).");
}

TEST(NotationReader, ReadsValuesOneAfterAnother) {
  NotationReader reader("1 \"two\" (list 3)", standardConstants());
  EXPECT_EQ(reader.read().asInt(), 1);
  EXPECT_EQ(stringView(reader.read()), "two");
  EXPECT_EQ(asList(reader.read())->count(), 1);
  // After three reads, the position is at the end of the text.
  EXPECT_EQ(reader.position(), reader.text().size());
}

TEST(NotationReader, StandardConstants) {
  const kivTableObject* t = asTable(standardConstants());
  ASSERT_NE(t, nullptr);
  // 16 entries in all; only some of them are checked below.
  EXPECT_EQ(t->count(), 16);
  struct {
    const char* word;
    KIVINT value;
  } colours[] = {{"black", 1},          {"white", 0xFFFFFF},   {"gray", 0x808080},   {"red", 0x0000FF},
                 {"green", 0x00FF00},   {"blue", 0xFF0000},    {"yellow", 0x00FFFF}, {"cyan", 0xFFFF00},
                 {"magenta", 0xFF00FF}, {"italic", 1},         {"underline", 4}};
  for (const auto& c : colours) EXPECT_EQ(t->get(c.word).asInt(), c.value) << c.word;
}

// Printed forms: the layouts of lists, integer lists and tables, escapes, and the other types.
TEST(NotationPrinter, ListsIntegerListsAndTables) {
  Value list = makeList();
  EXPECT_EQ(text(list), "(list)");
  asList(list)->append(makeInt(1));
  EXPECT_EQ(text(list), "(list 1)");
  EXPECT_EQ(text(list, false), "(list 1)");
  asList(list)->append(makeString("x"));
  EXPECT_EQ(text(list, false), "(list 1 x)");
  // Quoted printing moves each element after the first to a new line under the first, while
  // unquoted printing stays on one line.
  EXPECT_EQ(text(list), "(list 1\n      \"x\")");

  Value ints = makeList(4, 100, KIV_INT_ELEMENTS);
  EXPECT_EQ(text(ints, false), "(intlist )");
  for (KIVINT i = 1; i <= 13; ++i) asList(ints)->appendInt(i);
  // At most twelve integers are printed before "...".
  EXPECT_EQ(text(ints, false), "(intlist  1 2 3 4 5 6 7 8 9 10 11 12 ...)");
  Value two = makeList(4, 100, KIV_INT_ELEMENTS);
  asList(two)->appendInt(1);
  asList(two)->appendInt(2);
  EXPECT_EQ(text(two), "(intlist 1\n      2)");

  // Nested tables line up under their first entry: the outer entry's value starts after
  // "(table (" plus the key and a blank.
  Value inner = makeTable();
  asTable(inner)->put("A", makeInt(1));
  asTable(inner)->put("B", makeInt(2));
  Value outer = makeTable();
  asTable(outer)->put("K", inner);
  const kivTableObject* t = asTable(inner);
  // The inner table's entries print in slot order from firstIndex and nextIndex, so the expected
  // text is built in that order instead of assuming one.
  const KIVINT first = t->firstIndex();
  const std::string e1 = "(" + text(t->keyAt(first)) + " " + text(t->valueAt(first)) + ")";
  const KIVINT second = t->nextIndex(first);
  const std::string e2 = "(" + text(t->keyAt(second)) + " " + text(t->valueAt(second)) + ")";
  // 19 blanks: "(table (" is 8 characters, "\"K\" " is 4 and "(table " is 7, so the second inner
  // entry lines up under the first.
  EXPECT_EQ(text(outer), "(table (\"K\" (table " + e1 + "\n" + std::string(19, ' ') + e2 + ")))");
  EXPECT_EQ(text(makeTable()), "(table )");
  // The shared indentation is back to empty afterwards.
  EXPECT_TRUE(printIndentation().empty());
}

TEST(NotationPrinter, StringsAreEscapedWhenQuoted) {
  // Quoted strings escape quotes, backslashes, tabs, and bytes outside printable ASCII as \x with
  // two lower-case hex digits. Unquoted strings print as they are.
  EXPECT_EQ(text(makeString("a\"b")), "\"a\\\"b\"");
  EXPECT_EQ(text(makeString("a\"b"), false), "a\"b");
  EXPECT_EQ(text(makeString("caf\xe9")), "\"caf\\xe9\"");
  EXPECT_EQ(text(makeString(std::string("\x01\x7f\t\\", 4))), "\"\\x01\\x7f\\t\\\\\"");
}

TEST(NotationPrinter, FontsFormsControlsAndOtherObjects) {
  const ValueFactories& f = valueFactories();
  // font.make takes a name, a size and a style; with a nil name it prints as the named default
  // font.
  EXPECT_EQ(text(f.font.make(makeString("Arial"), 8, 2)), "(font \"Arial\" 8 2)");
  EXPECT_EQ(text(f.font.make(kivNil, 0, 0)), "(font ANSI_VAR_FONT)");
  Value table = makeTable();
  asTable(table)->put("Name", makeString("Start"));
  EXPECT_EQ(text(f.form.make(table), false), "(form (Name Start))");
  Value control;
  {
    ErrorRecorder errors;  // no "Class"
    // Making a control without a Class property reports an error, caught here, yet still returns a
    // control that prints with its table.
    control = f.control.make(table);
  }
  EXPECT_EQ(text(control), "(control (\"Name\" \"Start\"))");
  // Unquoted, dates and references print as "<application-defined object>", and quoted, as the
  // reader's cases show, as "<application-defined>".
  EXPECT_EQ(text(makeDate(1996, 5), false), "<application-defined object>");
  EXPECT_EQ(text(makeReference(makeString("x")), false), "<application-defined object>");
  EXPECT_EQ(text(f.image.fromData(makeString("dib"), kivNil), false), "<image object>");
  // An image prints as "<image object>" unquoted, and a sound as "<sound>" quoted.
  EXPECT_EQ(text(f.sound.fromData(makeString("wav"), false, makeString("a.wav"))), "<sound>");
}

}  // namespace

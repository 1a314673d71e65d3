#include "framework/graphics/text/RichTextReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/object/String.h"
#include "tests/support/ErrorRecorder.h"

namespace {

// Writes what the reader reports as one line of text: pieces in brackets with their end
// (s space, p punctuation, d delimiter, e end) and style, P for a paragraph, G for a page,
// K for keep and | for a boundary. Empty delimiter pieces are left out.
class Recorder : public RichTextSink {
 public:
  std::string out;
  std::vector<RichTextState> states;
  std::vector<std::size_t> sources;

  void piece(const RichTextPiece& p) override {
    if (p.text.empty()) return;
    const char end = p.end == PieceEnd::space ? 's' : p.end == PieceEnd::punctuation ? 'p' : p.end == PieceEnd::delimiter ? 'd' : 'e';
    out += "[" + std::string(p.text) + "]" + end;
    if (p.state->style) out += std::to_string(p.state->style);
    states.push_back(*p.state);
    sources.push_back(p.source);
  }
  void paragraph() override { out += "P"; }
  void page() override { out += "G"; }
  void keep() override { out += "K"; }
  void boundary() override { out += "|"; }
};

struct Read {
  std::string out;
  std::vector<RichTextState> states;
  std::vector<std::size_t> sources;
  std::size_t bodyStart;
  std::vector<Value> fontTable;
};

Read read(std::string_view text, bool plain = false) {
  RichTextReaderOptions options;
  options.defaults.textColour = 1;
  options.hotColour = 99;
  options.plain = plain;
  RichTextReader reader(text, options);
  Recorder r;
  reader.read(r);
  return {r.out, r.states, r.sources, reader.bodyStart(), reader.fontTable()};
}

TEST(RichTextReader, PiecesBreakAtBlanksPunctuationAndDelimiters) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"one two", "[one ]s[two]e"},
      {"Yes, sir. Done", "[Yes,]p[ ]s[sir.]p[ ]s[Done]e"},
      {"well-known", "[well-]p[known]e"},
      {"He said \"go.\") next", "[He ]s[said ]s[\"go.\")]p[ ]s[next]e"},
      {"a\r\nb\tc", "[a]d[b]d[c]e"},
      {"x{y}z", "[x]d|[y]d|[z]e"},
      // Inside hot text punctuation does not break.
      {"{\\uldb A.B, C}", "||[A.B, ]s8[C]d8|"},
      {"one\\par two", "[one]dP|[two]e"},
      {"a\\page b", "[a]dG|[b]e"},
      {"\\keep a", "K|[a]e"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.text).out, c.expected) << c.text;
}

TEST(RichTextReader, ControlWordsChangeTheState) {
  const Read r = read("{\\b bold}{\\i it\\i0 up}\\ul u\\ul0 v\\uldb h\\uldb0 w\\b\\i x\\plain y\\qc c\\fs40 big\\pard z",
                      true);
  ASSERT_EQ(r.states.size(), 12u) << r.out;
  const KIVINT styles[] = {2, 1, 0, 4, 0, 8, 0, 3, 0, 0, 0, 0};
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(r.states[i].style, styles[i]) << i << " " << r.out;
  // The colour follows the style: hot text takes the hot colour.
  EXPECT_EQ(r.states[5].textColour, 99);
  EXPECT_EQ(r.states[6].textColour, 1);
  EXPECT_EQ(r.states[9].justification, 1);
  EXPECT_EQ(r.states[10].size, 20);
  EXPECT_EQ(r.states[11].size, 0);  // \pard: back to the defaults
  EXPECT_EQ(r.states[11].justification, 0);
}

TEST(RichTextReader, CharacterWordsJoinTheWord) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"don\\rquote t", "[don't]e"},
      {"caf\\'e9 au", "[caf\xE9 ]s[au]e"},         // the blank after an escape is text
      {"\\'8e", "[\xE9]e"},                          // a Macintosh code is converted
      {"\\'E9", "[\xE9]e"},
      {"a\\emdash b\\endash c", "[a\x97" "b\x96" "c]e"},
      {"\\bullet x", "[\xEFx]e"},
      {"a\\tab b", "[a ]s[ ]s[ ]s[ ]s[b]e"},
      // Unknown words are passed over with the blank that ends them.
      {"a\\foo12bar b", "[a]d|[b]e"},
      {"a\\fi-360\\li720 b", "[a]d||[b]e"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.text).out, c.expected) << c.text;
}

TEST(RichTextReader, HexCodesAreConverted) {
  EXPECT_EQ(RichTextReader::convertCharacter(0xE9), 233);  // passes unchanged
  EXPECT_EQ(RichTextReader::convertCharacter(0x8E), 233);
  EXPECT_EQ(RichTextReader::convertCharacter(213), 39);
  EXPECT_EQ(RichTextReader::convertCharacter(65), 65);
}

TEST(RichTextReader, HeaderIsSkippedAndTheBodyFollowsPard) {
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman\\fprq2 Times New Roman;}\r\n{\\f1\\fswiss Arial;}"
      "{\\f12\\fnil\\fprq0 Liberation Sans;}}{\\colortbl;\\red0\\green0\\blue0;}"
      "{\\stylesheet{\\s0 Normal;}{\\s1 Heading;}}{\\info{\\title x}{\\author y}}"
      "\\deflang1033\\pard\\plain\\f12 Hello}";
  const Read r = read(rtf);
  EXPECT_EQ(r.out, "||[Hello]d");
  ASSERT_EQ(r.fontTable.size(), 13u);
  EXPECT_EQ(stringView(r.fontTable[0]), "Times New Roman");
  EXPECT_TRUE(r.fontTable[1].isNil());  // no pitch: passed over
  EXPECT_EQ(stringView(r.fontTable[12]), "Liberation Sans");
  EXPECT_EQ(stringView(r.states[0].fontName), "Liberation Sans");

  // Without a header the text starts at its first character; a "\pard" inside a group does not
  // start the body, one outside every group does.
  EXPECT_EQ(read("plain {\\par\\pard } text").bodyStart, 0u);
  EXPECT_EQ(read("skipped \\pard body").out, "[body]e");
  // Plain text is taken whole.
  EXPECT_EQ(read("a\\pard b", true).out, "[a]d|[b]e");
}

TEST(RichTextReader, FontWordsNeedAFontTable) {
  EXPECT_TRUE(read("\\f0 x").states[0].fontName.isNil());
  const Read r = read("{\\fonttbl{\\f3\\fprq2 Serif;}}\\f3 x\\f4 y");
  EXPECT_EQ(stringView(r.states[0].fontName), "Serif");
  EXPECT_TRUE(r.states[1].fontName.isNil());  // no such entry
}

TEST(RichTextReader, AClosingBraceWithNothingOpenEndsTheText) {
  EXPECT_EQ(read("one} two").out, "[one]d");
  EXPECT_EQ(read("{a}} b").out, "|[a]d|");
}

TEST(RichTextReader, MalformedTextIsReadAsFarAsItGoes) {
  struct Case {
    const char* text;
    const char* expected;
    const char* error;
  };
  const Case cases[] = {
      {"{\\fonttbl{\\x0 A;}} body", "", "Bogus font table"},
      {"{\\fonttbl{\\f0\\fprq2 No end}} body", "", "Bogus font table"},
      {"{\\fonttbl{\\f", "", "Bogus font table"},
      {"a\\'zz b", "[azz ]s[b]e", "Bad hex character while parsing rtf"},
      {"a\\'", "[a]e", "Bad hex character while parsing rtf"},
      {"{{{open", "|||[open]e", ""},
      {"trailing\\", "[trailing]e", ""},
      {"{\\fonttbl{\\f99999999999999999\\fprq2 Huge;}}x", "[x]e", ""},
  };
  for (const auto& c : cases) {
    ErrorRecorder errors;
    const Read r = read(c.text);
    if (*c.expected) {
      EXPECT_EQ(r.out, c.expected) << c.text;
    }
    EXPECT_EQ(errors.messages.empty() ? std::string() : errors.messages.front(), c.error) << c.text;
  }
}

TEST(RichTextReader, PiecesKnowWhereTheyCameFrom) {
  const Read r = read("ab {\\uldb Night Songs} cd");
  ASSERT_EQ(r.sources.size(), 5u);
  EXPECT_EQ(r.sources[1], 10u);  // "Night "
}

}  // namespace

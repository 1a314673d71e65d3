/*
 * Checks TextRenderer with faces opened from the shared FontLibrary: where layout breaks lines,
 * what measure returns, where each alignment puts a line in its box, how transparent text blends
 * over a background, and a golden picture of several fonts and styles. Widths are given as
 * multiples of the monospaced advance, so a column count turns straight into pixels.
 */
#include "framework/graphics/text/TextRenderer.h"

#include <gtest/gtest.h>

#include "tests/graphics/Golden.h"

namespace gfx {
namespace {

std::shared_ptr<FontFace> font(const std::string& name, int points, bool bold = false,
                               bool italic = false, bool underline = false) {
  // The height passed is negative, as heightForPoints gives it for the point size; a face that
  // fails to open is recorded as a test failure.
  auto face = FontLibrary::shared().open(
      {name, -FontLibrary::heightForPoints(points), bold, italic, underline});
  EXPECT_TRUE(face.ok());
  return face.value();
}

TEST(TextRenderer, LayoutBreaksAtLineEndsAndBetweenWords) {
  auto mono = font("Courier New", 10);
  const int ch = mono->advance('x');
  struct Case {
    const char* text;
    int columns;
    bool wordBreak;
    std::vector<std::string> lines;
  };
  // Each case gives the width in columns and the lines expected. Without word breaks only line
  // ends split, whether written as \r\n, \n or \r; one trailing line end adds no empty line, and
  // an empty text still gives one empty line. At 5 columns "ab cd" fits exactly and at 4 it
  // splits.
  const Case cases[] = {
      {"one two three", 9, true, {"one two", "three"}},
      {"one two three", 100, true, {"one two three"}},
      {"one two three", 3, false, {"one two three"}},
      {"a\r\nb\nc\rd", 100, false, {"a", "b", "c", "d"}},
      {"a\r\n\r\nb", 100, true, {"a", "", "b"}},
      {"abcdefghijkl xy", 5, true, {"abcdefghijkl", "xy"}},  // a long word keeps its own line
      {"one   two", 4, true, {"one", "two"}},                // spaces at a break go
      {"  lead", 100, true, {"  lead"}},
      {"end\n", 100, true, {"end"}},
      {"", 100, true, {""}},
      {"exactly", 7, true, {"exactly"}},
      {"ab cd", 5, true, {"ab cd"}},
      {"ab cd", 4, true, {"ab", "cd"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const auto& line : TextRenderer::layout(*mono, c.text, c.columns * ch, c.wordBreak)) {
      got.emplace_back(line.text);
      // Each line's width must equal the width of its own text, so blanks dropped at a break never
      // count.
      EXPECT_EQ(line.width, mono->textWidth(line.text)) << c.text;
    }
    EXPECT_EQ(got, c.lines) << '"' << c.text << "\" in " << c.columns;
  }
}

TEST(TextRenderer, MeasureIsTheAdvancesByTheCellHeight) {
  auto arial = font("Arial", 12);
  // The width is the sum of the letters' advances and the height the cell height, which an empty
  // text keeps.
  const TextSize size = TextRenderer::measure(*arial, "Hello");
  int sum = 0;
  for (char c : std::string("Hello")) sum += arial->advance(std::uint8_t(c));
  EXPECT_EQ(size, (TextSize{sum, arial->metrics().height}));
  EXPECT_EQ(TextRenderer::measure(*arial, ""), (TextSize{0, arial->metrics().height}));
}

TEST(TextRenderer, AlignmentPlacesEachLineInTheBox) {
  auto mono = font("Courier New", 10);
  const int ch = mono->advance('x');
  // A box 20 columns wide at x 10: "abcd" is 4 columns, so centred it starts 8 columns in and
  // right-aligned 16.
  const IntRect box{10, 5, 20 * ch, 100};
  struct Case {
    TextAlign align;
    int x;
  };
  const Case cases[] = {
      {TextAlign::left, 10}, {TextAlign::centre, 10 + (20 * ch - 4 * ch) / 2}, {TextAlign::right, 10 + 16 * ch}};
  for (const auto& c : cases) {
    Surface s = Surface::create(300, 100);
    // A background makes the cell show exactly where the line went.
    TextRenderer::drawInBox(s, *mono, box, "abcd", c.align, false, {makePixel(255, 255, 255), makePixel(0, 0, 200)});
    int first = -1;
    for (int x = 0; x < 300 && first < 0; ++x)
      if (s.pixel(x, 5 + mono->metrics().height - 1) != 0) first = x;
    EXPECT_EQ(first, c.x) << int(c.align);
  }
}

TEST(TextRenderer, TransparentTextLeavesTheBackgroundAndBlendsEdges) {
  auto arial = font("Arial", 14);
  Surface s = Surface::create(60, 30, makePixel(0, 0, 255));
  // An empty background colour leaves the pixels under the text as they were; every pixel changed
  // must lie inside the rectangle drawLine returns.
  const IntRect drawn = TextRenderer::drawLine(s, *arial, {2, 2}, "Wg", {makePixel(255, 255, 0), {}});
  bool full = false, partial = false;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) {
      const Pixel p = s.pixel(x, y);
      if (p == makePixel(255, 255, 0)) full = true;
      else if (p != makePixel(0, 0, 255)) partial = true;
      if (p != makePixel(0, 0, 255)) {
        EXPECT_TRUE(drawn.contains(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_TRUE(full);
  EXPECT_TRUE(partial);  // antialiased edges
  // The far corner is beyond the text and must keep the background.
  EXPECT_EQ(s.pixel(59, 29), makePixel(0, 0, 255));
}

TEST(TextRenderer, TextGolden) {
  Surface s = Surface::create(240, 150, makePixel(250, 248, 240));
  const Pixel ink = makePixel(1, 0, 0);
  TextRenderer::drawInBox(s, *font("Arial", 9), {6, 4, 228, 60},
                          "The quick brown fox jumps over the lazy dog, then wraps "
                          "onto the next line of the box.\r\nCaf\xE9 \x96 \x80" "5 \x93quoted\x94",
                          TextAlign::left, true, {ink, {}});
  TextRenderer::drawInBox(s, *font("Times New Roman", 12, true), {6, 62, 228, 20}, "Centred bold",
                          TextAlign::centre, false, {makePixel(120, 0, 0), {}});
  TextRenderer::drawInBox(s, *font("Courier New", 10, false, true, true), {6, 86, 228, 20},
                          "right, italic", TextAlign::right, false, {makePixel(0, 80, 0), {}});
  TextRenderer::drawLine(s, *font("Arial", 10), {6, 110}, "Opaque background",
                         {makePixel(255, 255, 255), makePixel(30, 60, 140)});
  // The surface's clip cuts text; the box does not.
  s.setClip({0, 130, 120, 20});
  TextRenderer::drawLine(s, *font("Arial", 12, true), {6, 128}, "Clipped at the middle", {ink, {}});
  EXPECT_TRUE(test::matchesGolden(s, "text", {48, 0.01}));
}

}  // namespace
}  // namespace gfx

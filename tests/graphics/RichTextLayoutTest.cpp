/*
 * Checks the rich text builder and layout: the builder is a table whose rtfData grows with raw
 * text and with the style words that styleOn and styleOff write, and lay turns text into pages of
 * runs and hot rectangles inside a rectangle or polygon. The cases follow wrapping, paragraph
 * spacing, shared baselines, justification, hot text, page breaks and kept paragraphs, report
 * errors while still laying out what they can, and encode a layout and decode it again. Regions
 * are sized from the font's advance for 'x' and its metrics, so expected positions follow from
 * them.
 */
#include "framework/graphics/text/RichText.h"

#include <gtest/gtest.h>

#include "framework/graphics/GraphicsValues.h"
#include "framework/object/Encoding.h"
#include "framework/object/Notice.h"
#include "framework/object/ValueFactories.h"
#include "framework/object/Table.h"
#include "tests/graphics/RichTextTestSupport.h"
#include "tests/support/ErrorRecorder.h"

namespace {

using namespace richtext::test;

gfx::FontMetrics metricsOf(const Value& font) { return asFont(font)->face()->metrics(); }
// Tests size regions in whole multiples of this advance to count columns.
int advanceOf(const Value& font) { return asFont(font)->face()->advance('x'); }

TEST(RichTextBuilder, StyleCallsWriteTheWordsThatChangeTheStyle) {
  struct Case {
    bool on;
    KIVINT from, bits;
    KIVINT style;
    const char* written;
  };
  const Case cases[] = {
      {true, 0, 3, 3, "\\i\\b "},
      {true, 1, 2, 3, "\\b "},
      {true, 8, 8, 8, " "},  // already on: only the blank
      {true, 15, 0, 0, "\\plain "},
      {true, 0, 12, 12, "\\ul\\uldb "},
      {false, 9, 8, 1, "\\plain\\i "},
      {false, 15, 2, 13, "\\plain\\i\\ul\\uldb "},
      {false, 2, 2, 0, "\\plain "},
  };
  for (const auto& c : cases) {
    Value b = newRichText();
    // nStyle is set directly so each case starts from its own style.
    asTable(b)->put("nStyle", makeInt(c.from));
    if (c.on) styleOn(b, c.bits);
    else styleOff(b, c.bits);
    EXPECT_EQ(stringView(asTable(b)->get("rtfData")), c.written) << c.from << (c.on ? " on " : " off ") << c.bits;
    EXPECT_EQ(asTable(b)->getInt(makeString("nStyle")), c.style);
  }
}

TEST(RichTextBuilder, StartsEmptyAndAppendsRawText) {
  Value b = newRichText();
  EXPECT_EQ(stringView(asTable(b)->get("__type__")), "RichText");
  EXPECT_EQ(stringView(asTable(b)->get("rtfData")), "");
  appendText(b, "{\\fs32 Name} \\par ");
  appendText(b, makeString("more"));
  // Text is appended raw with no separator: the blank before "more" comes from the first piece.
  EXPECT_EQ(stringView(asTable(b)->get("rtfData")), "{\\fs32 Name} \\par more");

  ErrorRecorder errors;
  appendText(makeInt(3), "x");
  EXPECT_EQ(errors.take(), "Bad type for argument 1 of appendText(richText,string).");
}

TEST(RichTextLayout, ABoldGroupEndsAtItsBrace) {
  const Value font = kivFont(makeString("Liberation Serif"), 12, 0);
  const Value layout = lay("{\\b Bold} plain", makeRectangle(0, 0, 300, 200), font);
  const auto runs = runsOf(layout);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "Bold");
  EXPECT_EQ(runs[1].text, " plain");
  const kivList* fonts = asList(asTextLayout(layout)->fonts());
  // Both runs' fonts come from the layout's shared font list; style 2 marks the bold one.
  EXPECT_EQ(fontStyle(fonts->get(runs[0].font)), 2);
  EXPECT_EQ(fontStyle(fonts->get(runs[1].font)), 0);
  EXPECT_EQ(fonts->count(), 2);
  EXPECT_EQ(runs[1].x, runs[0].x + runs[0].width);
  EXPECT_EQ(runs[0].y, 1);  // the first line starts one pixel below the region's top
}

TEST(RichTextLayout, WordsWrapAtTheRightEdge) {
  const Value font = mono();
  const int ch = advanceOf(font);
  struct Case {
    const char* text;
    int columns;
    const char* lines;
  };
  const Case cases[] = {
      {"aaa bbb ccc ddd eee", 8, "aaa bbb |ccc ddd |eee"},
      {"aaa bbb ccc", 100, "aaa bbb ccc"},
      // A word wider than the line is cut; the rest goes on.
      {"abcdefghijklmnopqrstuvwxyz", 10, "abcdefghij|klmnopqrst|uvwxyz"},
      // Punctuation ends a run and may break a line after it.
      {"one,two,three", 8, "one,two,|three"},
      // A lone mark after a blank may hang past the edge.
      {"aaa bbbb ! cc", 9, "aaa bbbb !|cc"},
      // A blank is not carried to the start of a wrapped line.
      {"abcdefgh, next", 9, "abcdefgh,|next"},
  };
  for (const auto& c : cases) {
    // The region starts at x = 10 and is columns advances wide, so each expected line fits that
    // many characters including its trailing blank.
    const Value layout = lay(c.text, makeRectangle(10, 0, 10 + c.columns * ch, 500), font);
    EXPECT_EQ(linesOf(layout), c.lines) << c.text;
    for (const auto& r : runsOf(layout)) {
      // A run ending in '!' is the mark allowed to hang past the edge, so it is left out of the
      // check.
      if (r.text.back() == '!') continue;
      EXPECT_LE(r.x + r.width, 10 + c.columns * ch) << c.text << ": " << r.text;
    }
  }
  // The cut follows the widest character of the font.
  const gfx::FontMetrics m = metricsOf(font);
  const Value cut = lay("abcdefghijklmnopqrstuvwxyz", makeRectangle(0, 0, 10 * ch, 500), font);
  // The cut keeps the line width divided by maxCharWidth characters: 10 * ch / maxCharWidth, which
  // is 10 when the widest character is as wide as 'x'.
  EXPECT_EQ(runsOf(cut)[0].text.size(), std::size_t(10 * ch / m.maxCharWidth));
}

TEST(RichTextLayout, ParagraphsAndEmptyLines) {
  const Value font = mono();
  const int h = metricsOf(font).height;
  RichTextLayoutRequest spaced;
  spaced.lineSpacing = 3;
  const Value layout = lay("one\\par\\par two\\par three", makeRectangle(0, 0, 300, 500), font, spaced);
  const auto runs = runsOf(layout);
  ASSERT_EQ(runs.size(), 3u);
  // Two "\par" in a row leave an empty line of the default font's height.
  EXPECT_EQ(runs[1].y - runs[0].y, 2 * (h + 3));
  // Each line step is the font height plus lineSpacing, h + 3.
  EXPECT_EQ(runs[2].y - runs[1].y, h + 3);
}

TEST(RichTextLayout, RunsOfDifferentSizesShareTheBaseline) {
  const Value font = kivFont(makeString("Liberation Sans"), 10, 0);
  const auto runs = runsOf(lay("small {\\fs48 BIG} small", makeRectangle(0, 0, 400, 200), font));
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_GT(runs[1].height, runs[0].height);
  EXPECT_EQ(runs[0].y + runs[0].baseline, runs[1].y + runs[1].baseline);
  EXPECT_EQ(runs[2].y + runs[2].baseline, runs[1].y + runs[1].baseline);
  // The tallest run puts the line's top at y = 1; the smaller runs are moved down to its baseline.
  EXPECT_EQ(runs[1].y, 1);
}

TEST(RichTextLayout, JustificationMovesWholeLines) {
  const Value font = mono();
  const int ch = advanceOf(font);
  struct Case {
    const char* text;
    KIVINT justification;
    int x;
  };
  // The region is 20 advances wide from x = 5 and "abcd" takes 4, so centring adds (20 - 4) / 2 =
  // 8 advances and right alignment 16; \qc and \qr in the text override a request of 0.
  const Case cases[] = {
      {"abcd", 0, 5},
      {"abcd", 1, 5 + (20 * ch - 4 * ch) / 2},
      {"abcd", 2, 5 + 16 * ch},
      {"\\qc abcd", 0, 5 + (20 * ch - 4 * ch) / 2},
      {"{\\qr abcd\\par}", 0, 5 + 16 * ch},
  };
  for (const auto& c : cases) {
    RichTextLayoutRequest request;
    request.justification = c.justification;
    const auto runs = runsOf(lay(c.text, makeRectangle(5, 0, 5 + 20 * ch, 100), font, request));
    ASSERT_FALSE(runs.empty()) << c.text;
    EXPECT_EQ(runs[0].x, c.x) << c.text;
  }
}

TEST(RichTextLayout, HotTextGetsRectanglesAndTheTargetOfItsSpan) {
  const Value font = mono();
  const int ch = advanceOf(font);
  RichTextLayoutRequest request;
  request.textColour = 1;
  request.hotColour = 0x3399FF;
  request.justification = 1;
  const Value layout =
      lay("see {\\b\\ul\\uldb Night Songs Forever} now", makeRectangle(0, 0, 14 * ch, 300), font, request);
  const auto runs = runsOf(layout);
  const auto hot = hotOf(layout);
  // The 19-character link cannot fit in 14 columns, so it is split over lines and each piece keeps
  // the whole span as its target.
  ASSERT_GE(hot.size(), 2u) << linesOf(layout);  // the link wraps
  for (const auto& h : hot) EXPECT_EQ(h.target, "Night Songs Forever");
  // Every hot rectangle covers a hot-coloured run, after justification.
  for (const auto& h : hot) {
    bool covered = false;
    // Each hot rectangle must equal the box of a run drawn in the hot colour, after centring has
    // moved it.
    for (const auto& r : runs)
      covered |= r.x == h.left && r.y == h.top && r.x + r.width == h.right && r.y + r.height == h.bottom &&
                 r.colour == 0x3399FF;
    EXPECT_TRUE(covered) << h.left << "," << h.top;
  }
  EXPECT_EQ(runs.front().colour, 1);
  EXPECT_EQ(runs.back().colour, 1);
  // hotTargetAt takes a page, x and y and returns the target string inside a hot rectangle, and
  // nil at (0, 0), which no hot rectangle covers.
  EXPECT_TRUE(asTextLayout(layout)->hotTargetAt(0, hot[1].left + 1, hot[1].top + 1).is(KIV_STRING_TYPE));
  EXPECT_TRUE(asTextLayout(layout)->hotTargetAt(0, 0, 0).isNil());

  // Two links on one line keep their own targets.
  const auto two = hotOf(lay("{\\uldb A1} and {\\uldb B2}", makeRectangle(0, 0, 300, 100), font));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].target, "A1");
  EXPECT_EQ(two[1].target, "B2");
}

TEST(RichTextLayout, TextIsCutIntoPagesOfTheRegionsHeight) {
  const Value font = mono();
  const int h = metricsOf(font).height;
  // Room for three lines: each line must end above the bottom.
  const Value region = makeRectangle(0, 10, 200, 10 + 3 * h + 5);
  // Seven one-line paragraphs in room for three give pages 1|2|3, 4|5|6 and 7, each starting one
  // pixel below the region's top at y = 11.
  const Value layout = lay("1\\par 2\\par 3\\par 4\\par 5\\par 6\\par 7", region, font);
  const kivTextLayout* l = asTextLayout(layout);
  ASSERT_EQ(l->pageCount(), 3);
  EXPECT_EQ(linesOf(layout, 0), "1|2|3");
  EXPECT_EQ(linesOf(layout, 2), "7");
  EXPECT_EQ(runsOf(layout, 1)[0].y, 11);
  for (int p = 0; p < 3; ++p)
    for (const auto& r : runsOf(layout, p)) EXPECT_LT(r.y + r.height, 10 + 3 * h + 5);
  EXPECT_TRUE(l->hotList(0).isNil());
  EXPECT_EQ(l->width(), 200);
  // height reports the region's bottom edge, 10 + 3h + 5, not its extent of 3h + 5.
  EXPECT_EQ(l->height(), 10 + 3 * h + 5);

  EXPECT_EQ(asTextLayout(lay("a\\page b", region, font))->pageCount(), 2);
  // Text with nothing in it still yields one page.
  EXPECT_EQ(asTextLayout(lay("", region, font))->pageCount(), 1);
}

TEST(RichTextLayout, AKeptParagraphTakesItsLastLineToTheNextPage) {
  const Value font = mono();
  const int h = metricsOf(font).height;
  const Value region = makeRectangle(0, 0, 300, 3 * h + 4);
  const Value loose = lay("one\\par two\\par Heading\\par body", region, font);
  EXPECT_EQ(linesOf(loose, 0), "one|two|Heading");
  EXPECT_EQ(linesOf(loose, 1), "body");
  const Value kept = lay("one\\par two\\par\\keep Heading\\par body", region, font);
  // With \keep the Heading line would be the last on page 0, so it moves to page 1 with the body
  // after it.
  EXPECT_EQ(linesOf(kept, 0), "one|two");
  EXPECT_EQ(linesOf(kept, 1), "Heading|body");
  EXPECT_EQ(runsOf(kept, 1)[0].y, 1);
}

TEST(RichTextLayout, LinesFollowThePolygonsShape) {
  const Value font = mono();
  // A right edge that slants in toward the bottom.
  const Value wedge = makePolygon({{0, 0}, {400, 0}, {100, 300}, {0, 300}}, 640, 480);
  std::string text;
  for (int i = 0; i < 60; ++i) text += "word ";
  const Value layout = lay(text, wedge, font);
  const auto runs = runsOf(layout);
  ASSERT_GT(runs.size(), 4u);
  // Lines narrow toward the bottom, so a late run ends left of the first one.
  EXPECT_LT(runs[runs.size() - 2].x + runs[runs.size() - 2].width, runs[0].x + runs[0].width);
  for (const auto& r : runs) {
    // Each run's right end, two pixels in, and its top row, one pixel down, must lie inside the
    // wedge.
    EXPECT_TRUE(asRegion(wedge)->containsPoint(r.x + r.width - 2, r.y + 1)) << r.text << " at " << r.y;
  }
  // A shape with no room at all ends the layout instead of making pages forever.
  const Value none = lay(text, makePolygon({{0, 0}, {1, 0}, {1, 1}}, 640, 480), font);
  EXPECT_EQ(asTextLayout(none)->pageCount(), 1);
  EXPECT_TRUE(runsOf(none).empty());
}

TEST(RichTextLayout, ErrorsAreReportedAndTheRestIsLaidOut) {
  const Value font = mono();
  {
    ErrorRecorder errors;
    const Value layout = lay("see {\\uldb the end", makeRectangle(0, 0, 300, 100), font);
    EXPECT_EQ(errors.take(), "Cannot delimit hot text");
    // An unclosed double underline reports an error, but the hot rectangle is still made and takes
    // the rest of the text as its target.
    ASSERT_EQ(hotOf(layout).size(), 1u);
    EXPECT_EQ(hotOf(layout)[0].target, "the end");
  }
  {
    ErrorRecorder errors;
    // An integer given as the region yields nil and a type error for the second argument.
    EXPECT_TRUE(lay("x", makeInt(4), font).isNil());
    EXPECT_EQ(errors.take(),
              "Bad type for argument 2 of layoutRichText(strOrBuf,rgn,font,KIVINT,KIVINT,KIVINT,KIVINT,KIVINT,KIVINT,KIVINT).");
  }
  {
    std::vector<std::string> notices;
    NoticeChannel channel([&](std::string_view m) { notices.emplace_back(m); });
    // The default font raises a warning notice, but the layout is still made.
    EXPECT_FALSE(lay("x", makeRectangle(0, 0, 100, 100), kivDefaultFont()).isNil());
    EXPECT_EQ(notices, std::vector<std::string>{"Warning: font problem"});
  }
}

TEST(RichTextLayout, ABuilderIsLaidOutWithTheHotMaskOfDoubleUnderline) {
  Value b = newRichText();
  appendText(b, "Plain ");
  styleOn(b, 2);
  appendText(b, "bold");
  styleOff(b, 2);
  appendText(b, " {\\ul under} {\\uldb link}");
  const Value layout = layoutText(b, makeRectangle(0, 0, 400, 100), mono(), 0, 0, 1, -1, 255);
  const auto runs = runsOf(layout);
  ASSERT_FALSE(runs.empty());
  // Only the double-underlined span is hot; plain underline is not.
  EXPECT_EQ(hotOf(layout).size(), 1u);
  EXPECT_EQ(hotOf(layout)[0].target, "link");
  // The last run, the link, takes the colour 255 passed as the last argument.
  EXPECT_EQ(runs.back().colour, 255);
}

TEST(RichTextLayout, EncodesAndDecodesWithItsFields) {
  ErrorRecorder errors;
  ValueFactoriesLayer factories;
  installGraphicsValues(factories);
  const Value layout = lay("a {\\uldb link} b\\page c", makeRectangle(0, 0, 300, 100), mono());
  const std::string bytes = encodeToBytes(layout);
  // Decoding relies on the graphics value factories installed above.
  const Value back = decodeFromBytes(bytes.data(), bytes.size());
  ASSERT_NE(asTextLayout(back), nullptr);
  EXPECT_EQ(asTextLayout(back)->pageCount(), 2);
  EXPECT_EQ(linesOf(back, 0), linesOf(layout, 0));
  EXPECT_EQ(hotOf(back)[0].target, "link");
  EXPECT_TRUE(errors.empty()) << errors.last();
}

}  // namespace

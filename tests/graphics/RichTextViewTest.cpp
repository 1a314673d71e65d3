#include "framework/graphics/text/RichTextView.h"

#include <gtest/gtest.h>

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/object/Notation.h"
#include "framework/object/Table.h"
#include "tests/graphics/RichTextTestSupport.h"
#include "tests/support/ErrorRecorder.h"
#include "tests/support/QuietGraphicsHost.h"

namespace {

using namespace richtext::test;

// Text shown in (20, 30) 300 by `lines` lines of the monospaced font with 2 pixels between.
Value parameters(int lines) {
  const int h = asFont(mono())->face()->metrics().height + 2;
  Value t = makeTable();
  asTable(t)->put("Format Region", makeRectangle(20, 30, 320, 1000000));
  asTable(t)->put("Region", makeRectangle(20, 30, 320, 30 + lines * h));
  asTable(t)->put("Font", mono());
  asTable(t)->put("Line Spacing", makeInt(2));
  asTable(t)->put("Foreground Color", makeInt(0xFFFFFF));
  asTable(t)->put("Hot Color", makeInt(0x00FFFF));
  return t;
}

std::string numbered(int n, const char* separator = "\\par ") {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + separator;
  return text;
}

TEST(RichTextView, ScrollPositionsAreLinesAndEmptyLinesCount) {
  RichTextView view;
  ASSERT_TRUE(view.setParameters(parameters(4)));
  const int h = view.lineHeight();
  view.setText(makeString("a\\par b\\par\\par\\par c\\par d"));
  ASSERT_EQ(view.lines().size(), 6u);
  // The two empty lines have positions of their own, a line apart, holding the next run.
  EXPECT_EQ(view.lines()[2].y - view.lines()[1].y, h);
  EXPECT_EQ(view.lines()[3].y - view.lines()[2].y, h);
  EXPECT_EQ(view.lines()[2].run, view.lines()[4].run);
  // Six lines in a view of four: the last screenful starts at line 2; a page is three lines.
  EXPECT_EQ(view.maxScroll(), 2);
  EXPECT_EQ(view.pageLines(), 3);
  view.setScroll(10);
  EXPECT_EQ(view.scroll(), 2);
  view.setScroll(-3);
  EXPECT_EQ(view.scroll(), 0);

  // Text that fits never scrolls; an empty text still has its line.
  view.setText(makeString(numbered(3)));
  EXPECT_EQ(view.maxScroll(), 0);
  view.setText(emptyString());
  EXPECT_EQ(view.lines().size(), 1u);
}

TEST(RichTextView, PagingNeverSkipsALine) {
  RichTextView view;
  ASSERT_TRUE(view.setParameters(parameters(5)));
  view.setText(makeString(numbered(40, "\\par\\par ")));
  const int regionBottom = view.region().bottom();
  for (KIVINT at = 0; at < view.maxScroll(); at += view.pageLines()) {
    view.setScroll(at);
    // The first line of the next page was at least partly visible on this one.
    const auto& lines = view.lines();
    const int next = std::min<int>(at + view.pageLines(), int(lines.size()) - 1);
    EXPECT_LT(lines[std::size_t(next)].y - (lines[std::size_t(at)].y - lines[0].y), regionBottom) << at;
  }
}

TEST(RichTextView, HotTextIsFoundWhereItIsShown) {
  RichTextView view;
  ASSERT_TRUE(view.setParameters(parameters(3)));
  view.setText(makeString(numbered(6) + "see {\\ul\\uldb the link}\\par"));
  const int h = view.lineHeight();
  const int linkX = 20 + 4 * asFont(mono())->face()->advance('x') + 2;
  // Line 7 holds the link: below the view until it is scrolled there.
  EXPECT_TRUE(view.hotTargetAt(linkX, 30 + 6 * h + 3).isNil());
  view.setScroll(view.maxScroll());
  ASSERT_EQ(view.scroll(), 4);
  const Value target = view.hotTargetAt(linkX, 30 + 2 * h + 3);
  EXPECT_EQ(stringView(target), "the link");
  EXPECT_TRUE(view.hotTargetAt(linkX, 30 + h + 3).isNil());
  EXPECT_TRUE(view.hotTargetAt(5, 30 + 2 * h + 3).isNil());  // outside the region
}

TEST(RichTextView, DrawsOnlyInsideItsRegionOverTheBackground) {
  QuietGraphicsHost host{true, 4};
  DrawingContext dc(host, 400, 200);
  dc.offscreen().fill(gfx::makePixel(200, 0, 0));
  RichTextView view;
  ASSERT_TRUE(view.setParameters(parameters(3)));
  view.setText(makeString(numbered(20)));
  view.setScroll(5);
  view.draw(dc, kivNil);
  const gfx::IntRect r = view.region();
  int inside = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x) {
      const gfx::Pixel p = dc.offscreen().pixel(x, y) & gfx::kRgbMask;
      if (r.contains(x, y)) inside += p != gfx::makePixel(200, 0, 0);
      else ASSERT_EQ(p, gfx::makePixel(200, 0, 0)) << x << "," << y;
    }
  EXPECT_GT(inside, 100);
  // It shows on the screen at once.
  EXPECT_EQ(dc.screen().pixel(r.x + 2, r.y + 5) & gfx::kRgbMask, dc.offscreen().pixel(r.x + 2, r.y + 5) & gfx::kRgbMask);

  // A region two and a half lines high shows two: the third is not cut through its letters.
  Value half = parameters(3);
  const int h = view.lineHeight();
  asTable(half)->put("Region", makeRectangle(20, 30, 320, 30 + 2 * h + h / 2));
  ASSERT_TRUE(view.setParameters(half));
  view.setText(makeString(numbered(20)));
  dc.offscreen().fill(gfx::makePixel(200, 0, 0));
  view.draw(dc, kivNil);
  int below = 0, above = 0;
  for (int x = 20; x < 320; ++x) {
    for (int y = 30; y < 30 + 2 * h; ++y) above += (dc.offscreen().pixel(x, y) & gfx::kRgbMask) != gfx::makePixel(200, 0, 0);
    for (int y = 30 + 2 * h; y < 30 + 2 * h + h / 2; ++y)
      below += (dc.offscreen().pixel(x, y) & gfx::kRgbMask) != gfx::makePixel(200, 0, 0);
  }
  EXPECT_GT(above, 100);
  EXPECT_EQ(below, 0);
}

// Marks: the plain text the marks count in (a wrapped line's blank kept), a span over a wrap
// covered on both lines, the paint drawn only for what is in view, and reveal scrolling to it.
TEST(RichTextView, MarksCoverTheirLettersAcrossLinesAndComeIntoView) {
  QuietGraphicsHost host{true, 4};
  DrawingContext dc(host, 400, 200);
  RichTextView view;
  Value narrow = parameters(3);
  asTable(narrow)->put("Format Region", makeRectangle(20, 30, 120, 1000000));
  asTable(narrow)->put("Region", makeRectangle(20, 30, 120, 30 + 3 * (asFont(mono())->face()->metrics().height + 2)));
  asTable(narrow)->put("Mark Color", makeInt(0x00FF00));
  ASSERT_TRUE(view.setParameters(narrow));
  view.setText(makeString("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu"));
  const std::string& text = view.marks().text();
  // Every word is there once, with one blank between words, wrapped or not.
  EXPECT_EQ(text.substr(0, 22), "alpha beta gamma delta");
  EXPECT_EQ(text.find("  "), std::string::npos);
  ASSERT_GT(view.lines().size(), 3u);

  // A span from the end of the first line into the second covers a piece of each.
  const std::size_t secondLine = view.marks().offsetAtOrBelow(view.lines()[1].y);
  const TextSpan across{secondLine - 4, secondLine + 3};
  const auto rects = view.marks().rectsOf(across);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_LT(rects[0].y, rects[1].y);
  EXPECT_EQ(rects[1].x, 20);
  EXPECT_GT(rects[0].width, 0);

  // The mark is painted where its letters are.
  view.marks().set(MarkLayer::found, {TextSpan{0, 5}});
  dc.offscreen().fill(gfx::makePixel(200, 0, 0));
  view.draw(dc, kivNil);
  const auto first = view.marks().rectsOf({0, 5}).at(0);
  int green = 0;
  for (int x = first.x; x < first.x + first.width; ++x)
    green += (dc.offscreen().pixel(x, first.y + 1) & gfx::kRgbMask) == gfx::makePixel(0, 255, 0);
  EXPECT_GT(green, first.width / 2);

  // A mark on the last line is brought into view; one in view leaves the scroll alone.
  const std::size_t last = text.rfind("mu");
  EXPECT_TRUE(view.reveal(last));
  EXPECT_GT(view.scroll(), 0);
  EXPECT_FALSE(view.reveal(last));
  EXPECT_TRUE(view.reveal(0));
  EXPECT_EQ(view.scroll(), 0);
  // A new text forgets the marks.
  view.setText(makeString("other"));
  EXPECT_TRUE(view.marks().empty());
}

TEST(RichTextView, ParametersMustBeComplete) {
  RichTextView view;
  ErrorRecorder errors;
  Value t = parameters(3);
  asTable(t)->remove(makeString("Font"));
  EXPECT_FALSE(view.setParameters(t));
  EXPECT_EQ(errors.take(), "Text Layout Parameters need \"Font\"");
  EXPECT_FALSE(view.setParameters(makeInt(3)));
  EXPECT_EQ(errors.take(), "Text Layout Parameters must be a table");
  view.setText(makeString("x"));
  EXPECT_FALSE(view.isLaidOut());
}

}  // namespace

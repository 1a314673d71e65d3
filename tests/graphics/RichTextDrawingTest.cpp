#include "framework/graphics/text/RichTextDrawing.h"

#include <gtest/gtest.h>

#include "framework/graphics/drawing/DrawingContext.h"
#include "tests/graphics/Golden.h"
#include "tests/graphics/RichTextTestSupport.h"
#include "tests/support/ErrorRecorder.h"
#include "tests/support/QuietGraphicsHost.h"

namespace {

using namespace richtext::test;

constexpr KIVINT kInk = 0x202020;
constexpr KIVINT kLink = 0x2080E0;  // colour values: red in the low byte

Value article(int width) {
  RichTextLayoutRequest request;
  request.textColour = kInk;
  request.hotColour = kLink;
  request.lineSpacing = 2;
  const char* text =
      "{\\qc\\fs32\\b The Lantern Years\\par}"
      "{\\i Third album by} {\\b\\ul\\uldb Harbour Lights}, recorded in a week of rain. "
      "Its songs move from the hush of {\\b\\ul\\uldb Salt Road} to a closing waltz.\\par "
      "{\\qr signed, the editors}";
  return lay(text, makeRectangle(8, 4, width - 8, 400), kivFont(makeString("Liberation Serif"), 11, 0), request);
}

TEST(RichTextDrawing, DrawsAnArticleAsItWasLaidOut) {
  QuietGraphicsHost host{true, 4};
  DrawingContext dc(host, 320, 140);
  dc.offscreen().fill(gfx::makePixel(0xF4, 0xF0, 0xE8));
  const Value layout = article(320);
  EXPECT_EQ(drawRuns(dc, layout, 0, 0, 0, false, 0), 0);
  EXPECT_TRUE(gfx::test::matchesGolden(dc.offscreen(), "richtext-article", {24, 0.01}));
}

TEST(RichTextDrawing, DrawsFromARunDownToTheClipAndPutsTheColoursBack) {
  QuietGraphicsHost host{true, 4};
  DrawingContext dc(host, 320, 140);
  const Value layout = article(320);
  const auto runs = runsOf(layout);
  ASSERT_GT(runs.size(), 6u);
  dc.setForeground(0x123456);
  dc.setBackgroundColour(-1);

  // The clip starts below the first line: the first run at or below its top is reported.
  const int clipTop = runs[1].y;
  dc.setClip(0, clipTop, 320, 30);
  KIVINT expected = -1;
  for (std::size_t i = 0; i < runs.size() && expected < 0; ++i)
    if (runs[i].y >= clipTop) expected = KIVINT(i);
  EXPECT_EQ(drawRuns(dc, layout, 0, 0, 0, false, 0), expected);
  EXPECT_EQ(dc.foreground(), 0x123456);
  EXPECT_EQ(dc.background(), -1);

  // Moved up by the text top, as a scrolled view draws it; nothing above the clip is touched.
  dc.resetClip();
  dc.offscreen().fill(0);
  dc.setClip(0, 50, 320, 90);
  drawRuns(dc, layout, 0, 0, -20, false, 2);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(dc.offscreen().pixel(x, y) & gfx::kRgbMask, 0u) << x << "," << y;

  // Plain drawing uses the surface's colours, not the runs'.
  dc.resetClip();
  dc.offscreen().fill(0);
  dc.setForeground(0x0000FF);
  drawRuns(dc, layout, 0, 0, 0, true, 0);
  bool onlyRed = true, any = false;
  for (int y = 0; y < 140; ++y)
    for (int x = 0; x < 320; ++x) {
      const gfx::Pixel p = dc.offscreen().pixel(x, y);
      any |= gfx::pixelRed(p) != 0;
      onlyRed &= gfx::pixelGreen(p) == 0 && gfx::pixelBlue(p) == 0;
    }
  EXPECT_TRUE(any);
  EXPECT_TRUE(onlyRed);
}

TEST(RichTextDrawing, SurvivesLayoutsThatAreNotWhatTheySeem) {
  QuietGraphicsHost host{true, 4};
  DrawingContext dc(host, 64, 64);
  ErrorRecorder errors;
  EXPECT_EQ(drawRuns(dc, makeInt(1), 0, 0, 0, false, 0), -1);
  EXPECT_EQ(errors.take(), "Bad type for argument 1 of drawRuns(txt,KIVINT,KIVINT,KIVINT,KIVINT,KIVINT).");
  // A page that does not exist, and fields of the wrong kinds, as a damaged file could give.
  const Value layout = article(200);
  EXPECT_EQ(drawRuns(dc, layout, 7, 0, 0, false, 0), -1);
  Value runs = makeList();
  asList(runs)->append(makeInt(3));
  Value bad = makeList();
  for (int i = 0; i < kRunFieldCount; ++i) asList(bad)->append(makeString("x"));
  asList(runs)->append(bad);
  Value page = makeList();
  asList(page)->append(runs);
  Value pages = makeList();
  asList(pages)->append(page);
  EXPECT_EQ(drawRuns(dc, makeTextLayout(10, 10, makeInt(5), pages), 0, 0, 0, false, 0), 1);
}

}  // namespace

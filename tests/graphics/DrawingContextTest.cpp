/*
 * Tests DrawingContext against FakeHost, a GraphicsHost whose clock, presented areas, flag
 * settings and focus each test sets. Drawing goes to an off-screen buffer and reaches the screen
 * surface only through flush or update, and each present is recorded in host.presents. The tests
 * check origin and clipping, text layout and measurement, background images and palettes,
 * transitions, the caret, capture and the alternate target. ErrorLog collects the messages
 * reported while it exists, so a test can assert exactly which were raised.
 */
#include "framework/graphics/drawing/DrawingContext.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/graphics/drawing/ContextImage.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/images/ImageOperations.h"
#include "framework/graphics/drawing/PaletteValue.h"
#include "framework/object/Buffer.h"
#include "framework/object/Error.h"
#include "framework/object/String.h"
#include "tests/graphics/Golden.h"
#include "tests/graphics/TestPictures.h"

namespace {

using gfx::IntRect;
using gfx::makePixel;

// The clock starts at 100 and moves only when waitUntil is given a later time or when waitForTick
// adds 10, so timed drawing such as transitions runs without real waiting. random is the clock
// times 7, so it repeats for a given clock.
class FakeHost : public GraphicsHost {
 public:
  std::uint32_t clock = 100;
  std::vector<IntRect> presents;
  std::set<std::string> flags;
  bool focus = true;

  void present(const IntRect& area) override { presents.push_back(area); }
  std::uint32_t now() override { return clock; }
  void waitUntil(std::uint32_t time) override {
    // The difference is taken as signed so an earlier time is ignored even across 32-bit
    // wraparound. With clock 100 and time 50 it is -50, and the clock stays at 100.
    if (std::int32_t(time - clock) > 0) clock = time;
  }
  void startTimer(std::uint32_t) override {}
  void waitForTick() override { clock += 10; }
  void stopTimer() override {}
  std::uint32_t random() override { return clock * 7u; }
  bool flagSetting(std::string_view name) override { return flags.count(std::string(name)) > 0; }
  bool hasFocus() override { return focus; }
};

// The handler is installed for the object's lifetime; it stores each message and returns 0. Tests
// create it before the context, so it is in place for every call they make.
struct ErrorLog {
  std::vector<std::string> messages;
  ScopedErrorHandler handler{[this](const char* m) {
    messages.emplace_back(m);
    return 0;
  }};
};

// Red sits in the low byte: kRed reads back as makePixel(255, 0, 0), and a foreground of 1 reads
// back as makePixel(1, 0, 0).
constexpr KIVINT kRed = 0x0000FF;    // colour values: red in the low byte
constexpr KIVINT kWhite = 0xFFFFFF;

TEST(DrawingContext, StartsBlackWithWhiteTextOnNoBackground) {
  FakeHost host;
  DrawingContext dc(host, 320, 200);
  EXPECT_EQ(dc.mediaWidth(), 320);
  EXPECT_EQ(dc.offscreen().pixel(100, 100), 0u);
  EXPECT_EQ(dc.foreground(), kWhite);
  // A background of -1 stands for no background colour.
  EXPECT_EQ(dc.background(), -1);
  EXPECT_EQ(dc.clip(), (IntRect{0, 0, 320, 200}));
  // 0 while no alternate target is set; once one is set, the same call returns 1, as the capture
  // test shows.
  EXPECT_EQ(dc.selectTarget(true), 0);  // no alternate target yet
}

TEST(DrawingContext, DrawingReachesTheScreenOnlyByFlushOrUpdate) {
  FakeHost host;
  DrawingContext dc(host, 64, 48);
  dc.setForeground(kRed);
  dc.drawRectangle(4, 4, 10, 10);
  EXPECT_EQ(dc.screen().pixel(5, 5), 0u);
  EXPECT_TRUE(host.presents.empty());
  // Flushing nothing repaints what is pending, and there is nothing pending.
  dc.flush(0, 0, 0, 0);
  EXPECT_TRUE(host.presents.empty());
  dc.invalidate(0, 0, 8, 8);
  dc.flush(0, 0, 0, 0);
  ASSERT_EQ(host.presents.size(), 1u);
  EXPECT_EQ(host.presents[0], (IntRect{0, 0, 8, 8}));
  EXPECT_EQ(dc.screen().pixel(5, 5), makePixel(255, 0, 0));
  // Pixel (9, 9) lies outside the invalidated 8 by 8 area, so the red drawn there stays in the
  // buffer only.
  EXPECT_EQ(dc.screen().pixel(9, 9), 0u);  // outside what was invalidated
  // A flushed rectangle reaches one pixel further right and down.
  host.presents.clear();
  // The present grows to 11 by 11, and pixel (13, 13), the rectangle's last one, reaches the
  // screen.
  dc.flush(4, 4, 10, 10);
  ASSERT_EQ(host.presents.size(), 1u);
  EXPECT_EQ(host.presents[0], (IntRect{4, 4, 11, 11}));
  EXPECT_EQ(dc.screen().pixel(13, 13), makePixel(255, 0, 0));
}

TEST(DrawingContext, AutoUpdateInvalidatesWhatEachCallTouched) {
  FakeHost host;
  DrawingContext dc(host, 64, 48);
  // With auto update each drawing call invalidates what it touched, in buffer coordinates: a
  // rectangle at (0, 0) under origin (10, 10) presents {10, 10, 5, 5}.
  dc.setAutoUpdate(true);
  dc.setOrigin(10, 10);
  dc.drawRectangle(0, 0, 5, 5);
  dc.update();
  ASSERT_EQ(host.presents.size(), 1u);
  EXPECT_EQ(host.presents[0], (IntRect{10, 10, 5, 5}));
}

TEST(DrawingContext, OriginAndClipApplyToDrawing) {
  FakeHost host;
  DrawingContext dc(host, 64, 48);
  EXPECT_EQ(dc.setOrigin(5, 6), (gfx::Point{0, 0}));
  dc.setClip(0, 0, 10, 10);  // origin-relative: buffer (5, 6) to (15, 16)
  EXPECT_EQ(dc.clip(), (IntRect{5, 6, 10, 10}));
  dc.setForeground(kRed);
  // This covers buffer x from 0 to 34, but the clip keeps only x 5 to 14 and y 6 to 15, so (4, 6)
  // and (15, 15) stay black.
  dc.drawRectangle(-5, -5, 40, 40);
  EXPECT_EQ(dc.offscreen().pixel(5, 6), makePixel(255, 0, 0));
  EXPECT_EQ(dc.offscreen().pixel(4, 6), 0u);
  EXPECT_EQ(dc.offscreen().pixel(15, 15), 0u);
  dc.resetClip();
  // The origin (5, 6) still applies after the clip is reset, so this line lands on buffer row 26
  // from x 5 to 14.
  dc.line(0, 20, 10, 20);
  EXPECT_EQ(dc.offscreen().pixel(5, 26), makePixel(255, 0, 0));
  EXPECT_EQ(dc.offscreen().pixel(15, 26), 0u);  // the end point is left out
}

TEST(DrawingContext, TextWithoutABoxIsOneUnclippedLineAtThePoint) {
  FakeHost host;
  DrawingContext dc(host, 200, 60);
  dc.setFont(kivFont(makeString("Arial"), 10, 0));
  // With zero width there is no box, so only one line is drawn, even with wrapping asked for and a
  // newline in the text.
  dc.drawText("one\ntwo", 2, 2, 0, 20, 0, true);
  // One line: nothing below the first line's cell.
  const int cell = dc.measureText("x", kivNil).height;
  bool below = false, drawn = false;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      if (dc.offscreen().pixel(x, y) == 0) continue;
      drawn = true;
      below |= y >= 2 + cell;
    }
  EXPECT_TRUE(drawn);
  EXPECT_FALSE(below);
}

TEST(DrawingContext, BoxedTextWrapsOnlyWhenAsked) {
  FakeHost host;
  const auto rowsWithInk = [](const gfx::Surface& s) {
    int rows = 0;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        if (s.pixel(x, y) != 0) {
          ++rows;
          break;
        }
    return rows;
  };
  DrawingContext narrow(host, 200, 100), wide(host, 200, 100);
  for (DrawingContext* dc : {&narrow, &wide}) dc->setFont(kivFont(makeString("Arial"), 10, 0));
  narrow.drawText("several words that wrap", 0, 0, 60, 100, 0, true);
  wide.drawText("several words that wrap", 0, 0, 60, 100, 0, false);
  // Wrapped in a 60-pixel-wide box, the text must ink more than twice as many rows as the same
  // text unwrapped.
  EXPECT_GT(rowsWithInk(narrow.offscreen()), 2 * rowsWithInk(wide.offscreen()));
}

TEST(DrawingContext, MeasureAndMetricsAndTheirMessages) {
  ErrorLog log;
  FakeHost host;
  DrawingContext dc(host, 64, 48);
  const gfx::TextSize size = dc.measureText("Hello", kivFont(makeString("Arial"), 12, 0));
  EXPECT_GT(size.width, 20);
  EXPECT_EQ(size.height, 18);
  gfx::FontMetrics m;
  const Value before = dc.font();
  // Asking for metrics selects the font only for the call; the next lines check that the earlier
  // font is current again.
  ASSERT_TRUE(dc.fontMetrics(kivFont(makeString("Times New Roman"), 12, 2), &m));
  EXPECT_EQ(m.height, m.ascent + m.descent);
  EXPECT_TRUE(valueEquals(dc.font(), before));  // the previous font is current again
  EXPECT_TRUE(log.messages.empty());
}

TEST(DrawingContext, BackgroundImageSetsPaletteAndResetsOrigin) {
  FakeHost host;
  DrawingContext dc(host, 40, 30);
  std::vector<gfx::Rgb> table(256, {9, 9, 9});
  std::vector<std::vector<std::uint32_t>> rows(10, std::vector<std::uint32_t>(10, 1));
  // A 10 by 10 picture of index 1 whose table is all (9, 9, 9), so every pixel decodes to that
  // grey.
  const auto bytes = gfx::test::makeBmp({10, 10, 8, 0, table, 0, gfx::test::packRows(rows, 8)});
  Value image = makeImageFromBytes(bufferFromBytes(bytes.data(), bytes.size()), "bmp");
  ASSERT_FALSE(image.isNil());
  dc.setOrigin(7, 7);
  dc.setForeground(kRed);
  // Setting the image resets the origin to (0, 0), draws the picture at the top left, fills the
  // rest of the media area with the foreground, and takes the picture's palette with no previous
  // palette kept.
  dc.setBackgroundImage(image, 0, 0, 0, 0);
  EXPECT_EQ(dc.origin(), (gfx::Point{0, 0}));
  EXPECT_EQ(dc.offscreen().pixel(0, 0), makePixel(9, 9, 9));
  EXPECT_EQ(dc.offscreen().pixel(20, 20), makePixel(255, 0, 0));  // the media area took the colour
  EXPECT_TRUE(valueEquals(dc.palette(), kivImagePalette(image)));
  EXPECT_TRUE(dc.previousPalette().isNil());
  // A picture without a palette gets the identity-adjusted system palette.
  Value context = makeContextImage(gfx::Surface::create(4, 4), kivNil);
  dc.setBackgroundImage(context, 0, 0, 0, 0);
  ASSERT_NE(asPalette(dc.palette()), nullptr);
  EXPECT_EQ(asPalette(dc.palette())->palette()[255].rgb(), (gfx::Rgb{255, 255, 255}));
}

TEST(DrawingContext, TransitionsFollowSettingsAndFadeOutChangesTheBackground) {
  ErrorLog log;
  FakeHost host;
  DrawingContext dc(host, 64, 48);
  dc.setForeground(kRed);
  dc.drawRectangle(0, 0, 64, 48);
  // With this flag set the transition leaves the screen unchanged.
  host.flags.insert("Disable Transitions");
  dc.transition(3, 8, 100, 0, 0, -1, -1);
  EXPECT_EQ(dc.screen().pixel(10, 10), 0u);
  host.flags.clear();
  dc.setOrigin(32, 0);
  dc.transition(3, 8, 100, 0, 0, -1, -1);  // from the origin to the right edge
  EXPECT_EQ(dc.screen().pixel(40, 10), makePixel(255, 0, 0));
  EXPECT_EQ(dc.screen().pixel(31, 10), 0u);

  // With foreground 1 this transition makes the foreground the background, fills the buffer and
  // the screen with it, and puts it into palette entry 100.
  dc.setForeground(1);
  dc.transition(13, 0, 50, 0, 0, 0, 0);
  EXPECT_EQ(dc.background(), 1);
  EXPECT_EQ(dc.screen().pixel(0, 0), makePixel(1, 0, 0));
  EXPECT_EQ(dc.offscreen().pixel(63, 47), makePixel(1, 0, 0));
  ASSERT_NE(asPalette(dc.palette()), nullptr);
  EXPECT_EQ(asPalette(dc.palette())->palette()[100].rgb(), (gfx::Rgb{1, 0, 0}));

  // Once the palette is released, the next transition reports the deallocated-palette message
  // exactly once.
  asPalette(dc.palette())->release();
  dc.transition(12, 0, 50, 0, 0, 0, 0);
  EXPECT_EQ(log.messages, std::vector<std::string>{"Trying to use a deallocated palette!\n"});
}

TEST(DrawingContext, CaretShowsOnlyWithFocusAndNeverInTheBuffer) {
  FakeHost host;
  DrawingContext dc(host, 32, 32);
  host.focus = false;
  // Without focus the caret is not drawn; focusChanged shows it once focus is back. Pixel (4, 5)
  // lies inside its 1 by 10 bar.
  dc.showCaret(4, 4, 1, 10);
  EXPECT_EQ(dc.screen().pixel(4, 5), 0u);
  host.focus = true;
  dc.focusChanged();
  EXPECT_EQ(dc.screen().pixel(4, 5), gfx::kRgbMask);
  EXPECT_EQ(dc.offscreen().pixel(4, 5), 0u);
  // Repainting copies the buffer, which never holds the caret, yet the caret is drawn again over
  // it.
  dc.flush(0, 0, 32, 32);  // repainting keeps it
  EXPECT_EQ(dc.screen().pixel(4, 5), gfx::kRgbMask);
  dc.hideCaret();
  EXPECT_EQ(dc.screen().pixel(4, 5), 0u);
}

TEST(DrawingContext, CaptureAndAlternateTarget) {
  FakeHost host;
  DrawingContext dc(host, 32, 32);
  dc.setForeground(kRed);
  dc.drawRectangle(0, 0, 8, 8);
  // Captured (0, 0) is buffer (4, 4), which is red. Captured (5, 5) is buffer (9, 9), past the 8
  // by 8 rectangle, so it is black.
  Value captured = dc.captureRect(4, 4, 8, 8);
  ASSERT_EQ(captured.type(), KIV_IMAGE_TYPE);
  const gfx::Surface& c = static_cast<kivContextImageObject*>(asImage(captured))->surface();
  EXPECT_EQ(c.pixel(0, 0), makePixel(255, 0, 0));
  EXPECT_EQ(c.pixel(5, 5), 0u);
  // Drawing into the captured image through the alternate target leaves the buffer alone.
  EXPECT_TRUE(dc.setAlternate(captured).isNil());
  EXPECT_EQ(dc.selectTarget(true), 1);
  dc.setForeground(kWhite);
  // Coordinates are the captured image's own, so pixels 6 and 7 change there while buffer (7, 7)
  // keeps its red.
  dc.drawRectangle(6, 6, 2, 2);
  dc.selectTarget(false);
  EXPECT_EQ(c.pixel(7, 7), gfx::kRgbMask);
  EXPECT_EQ(dc.offscreen().pixel(7, 7), makePixel(255, 0, 0));
}

}  // namespace

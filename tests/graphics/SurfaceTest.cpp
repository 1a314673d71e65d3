/*
 * Checks Surface: the sizes it refuses, drawing into caller memory with a row stride, origin and
 * clip, each raster operation of blit, trimming and overlapping blits, sub-surfaces that share
 * pixels, dirty rectangle merging, the line, polyline, rectangle and invert primitives, and one
 * golden picture. Drawing calls add dirty rectangles that stay until takeDirtyRects drains them,
 * so the dirty checks depend on the order of the fills before them.
 */
#include "framework/graphics/drawing/Surface.h"

#include <gtest/gtest.h>

#include "tests/graphics/Golden.h"

namespace gfx {
namespace {

constexpr Pixel kRed = makePixel(255, 0, 0);
constexpr Pixel kBlue = makePixel(0, 0, 255);

// Exact comparison of whole pixel values, so bits outside the colour count too.
int countPixels(const Surface& s, Pixel p) {
  int n = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) n += s.pixel(x, y) == p;
  return n;
}

TEST(Surface, RefusesSizesItCannotHold) {
  EXPECT_TRUE(Surface::create(0, 10).isNull());
  EXPECT_TRUE(Surface::create(10, -1).isNull());
  EXPECT_TRUE(Surface::create(Surface::kMaxSide + 1, 1).isNull());
  // Each side alone is allowed, but both at the maximum is refused, so there is a limit on the
  // whole size as well as on each side.
  EXPECT_TRUE(Surface::create(Surface::kMaxSide, Surface::kMaxSide).isNull());
  EXPECT_FALSE(Surface::create(640, 480).isNull());
}

TEST(Surface, WrapDrawsIntoTheCallersMemory) {
  std::vector<Pixel> memory(8 * 4, 7);
  // A stride of 8 with a width of 6 leaves two pixels per row that fill must not touch.
  Surface s = Surface::wrap(memory.data(), 6, 4, 8);  // two pixels of padding per row
  s.fill(kRed);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(memory[std::size_t(y * 8 + x)], kRed);
    EXPECT_EQ(memory[std::size_t(y * 8 + 6)], 7u) << "padding written in row " << y;
  }
}

TEST(Surface, OriginMovesAndClipCutsDrawing) {
  Surface s = Surface::create(20, 20);
  s.setOrigin({5, 5});
  s.setClip({0, 0, 10, 10});
  // The rectangle is moved by the origin but the clip is not, which is why 5 by 5 pixels remain
  // and (10, 10) lies just outside.
  s.fillRect({0, 0, 10, 10}, kRed);  // lands at 5..15, clipped to 5..10
  EXPECT_EQ(countPixels(s, kRed), 25);
  EXPECT_EQ(s.pixel(5, 5), kRed);
  EXPECT_EQ(s.pixel(10, 10), 0u);
  // The clip only narrows until it is reset.
  s.setClip({8, 8, 10, 10});
  // The new clip is the meet of the old one (0..10) and the new rectangle (8..18), so 2 by 2.
  EXPECT_EQ(s.clip(), (IntRect{8, 8, 2, 2}));
  s.resetClip();
  EXPECT_EQ(s.clip(), s.bounds());
}

TEST(Surface, BlitAppliesEachRasterOperation) {
  struct Case {
    RasterOp op;
    Pixel expected;
  };
  // Values chosen so that copy, xor, and, or and inverted copy each give a different result; the
  // inverted source is masked to its colour bits.
  const Pixel d = 0x00F0F00Fu, src = 0x00FF00FFu;
  const Case cases[] = {
      {RasterOp::copy, src},
      {RasterOp::sourceInvert, d ^ src},
      {RasterOp::sourceAnd, d & src},
      {RasterOp::sourcePaint, d | src},
      {RasterOp::notSourceCopy, ~src & kRgbMask},
  };
  for (const auto& c : cases) {
    Surface dst = Surface::create(4, 4, d);
    Surface source = Surface::create(2, 2, src);
    // The 2 by 2 source lands on (1..2, 1..2), so the corners at (0, 0) and (3, 3) must keep the
    // destination colour.
    dst.blit(source, source.bounds(), {1, 1}, c.op);
    EXPECT_EQ(dst.pixel(1, 1), c.expected) << int(c.op);
    EXPECT_EQ(dst.pixel(2, 2), c.expected) << int(c.op);
    EXPECT_EQ(dst.pixel(0, 0), d) << int(c.op);
    EXPECT_EQ(dst.pixel(3, 3), d) << int(c.op);
  }
}

TEST(Surface, BlitTrimsToSourceAndClip) {
  Surface dst = Surface::create(10, 10);
  Surface src = Surface::create(4, 4, kRed);
  // Half the source rectangle lies outside the source, and the destination hangs off the left.
  dst.blit(src, {2, 2, 4, 4}, {-1, 0});
  // The source rectangle is cut to source pixels 2..3 in both directions; placed at x -1, its
  // first column falls off the left, leaving one column of two pixels at x 0.
  EXPECT_EQ(countPixels(dst, kRed), 2);  // source columns 2..3 at x -1..0, rows 2..3 at y 0..1
  EXPECT_EQ(dst.pixel(0, 0), kRed);
  EXPECT_EQ(dst.pixel(0, 1), kRed);
}

TEST(Surface, OverlappingBlitWithinOneSurfaceScrollsCorrectly) {
  Surface s = Surface::create(8, 1);
  for (int x = 0; x < 8; ++x) s.setPixel(x, 0, Pixel(x));
  // The copy overlaps its own source; the expected values need the pixels read as they were before
  // any were written, in whichever direction the shift goes.
  s.blit(s, {0, 0, 6, 1}, {2, 0});  // scroll right by two
  for (int x = 2; x < 8; ++x) EXPECT_EQ(s.pixel(x, 0), Pixel(x - 2));
  Surface t = Surface::create(1, 8);
  for (int y = 0; y < 8; ++y) t.setPixel(0, y, Pixel(y));
  // Moving up by two with xor gives each row y the value y ^ (y + 2).
  t.blit(t, {0, 2, 1, 6}, {0, 0}, RasterOp::sourceInvert);  // up by two, combining
  for (int y = 0; y < 6; ++y) EXPECT_EQ(t.pixel(0, y), Pixel(y) ^ Pixel(y + 2));
}

TEST(Surface, SubSurfaceSharesPixelsAndReportsDirtyInParentCoordinates) {
  Surface parent = Surface::create(100, 100);
  Surface child = parent.subSurface({10, 20, 30, 30});
  child.fillRect({0, 0, 5, 5}, kBlue);
  EXPECT_EQ(parent.pixel(10, 20), kBlue);
  EXPECT_EQ(parent.pixel(9, 20), 0u);
  const auto dirty = parent.takeDirtyRects();
  ASSERT_EQ(dirty.size(), 1u);
  // The child was taken at (10, 20), so its 5 by 5 fill is reported at that place in the parent.
  EXPECT_EQ(dirty[0], (IntRect{10, 20, 5, 5}));
  // A sub-surface keeps the pixels alive after its parent has gone.
  Surface survivor = Surface::create(4, 4, kRed).subSurface({1, 1, 2, 2});
  EXPECT_EQ(survivor.pixel(0, 0), kRed);
  // A sub-rectangle wholly outside the parent gives a null surface.
  EXPECT_TRUE(parent.subSurface({200, 200, 5, 5}).isNull());
}

TEST(Surface, DirtyRectanglesMergeWhenTheyTouch) {
  Surface s = Surface::create(100, 100);
  s.fillRect({0, 0, 10, 10}, kRed);
  s.fillRect({50, 50, 10, 10}, kRed);
  s.fillRect({10, 0, 10, 10}, kRed);  // touches the first
  auto dirty = s.takeDirtyRects();
  ASSERT_EQ(dirty.size(), 2u);
  // The separate rectangle comes first and the one grown by merging comes last, as the test
  // expects them.
  EXPECT_EQ(dirty[0], (IntRect{50, 50, 10, 10}));
  EXPECT_EQ(dirty[1], (IntRect{0, 0, 20, 10}));
  EXPECT_FALSE(s.hasDirtyRects());
  // A rectangle joining two others swallows both.
  s.fillRect({0, 0, 5, 5}, kRed);
  s.fillRect({20, 0, 5, 5}, kRed);
  // This strip spans x 5..20 and touches both squares, so all three join into 0..25 by 0..5.
  s.fillRect({5, 0, 15, 2}, kRed);
  dirty = s.takeDirtyRects();
  ASSERT_EQ(dirty.size(), 1u);
  EXPECT_EQ(dirty[0], (IntRect{0, 0, 25, 5}));
  // Many scattered rectangles collapse into their union.
  for (int i = 0; i < 40; ++i) s.fillRect({(i % 10) * 10, (i / 10) * 20, 1, 1}, kRed);
  dirty = s.takeDirtyRects();
  EXPECT_LE(dirty.size(), 16u);
}

TEST(Surface, LinesLeaveOutTheirEndPointAndPolylinesNeedTwoPoints) {
  Surface s = Surface::create(10, 10);
  s.drawLine({0, 0}, {5, 0}, kRed);
  // From x 0 to x 5 draws x 0..4: five pixels, with the end point left out.
  EXPECT_EQ(countPixels(s, kRed), 5);
  EXPECT_EQ(s.pixel(5, 0), 0u);
  const Point one[] = {{3, 3}};
  s.drawPolyline(one, kBlue);
  s.drawPolyline({}, kBlue);
  EXPECT_EQ(countPixels(s, kBlue), 0);
  const Point corner[] = {{1, 2}, {8, 2}, {8, 9}};
  s.drawPolyline(corner, kBlue);
  // The first segment draws x 1..7 on row 2 and the second rows 2..8 in column 8, the last end
  // point left out: 7 + 7 = 14.
  EXPECT_EQ(countPixels(s, kBlue), 14);
  // A line far outside the surface draws nothing and does not hang.
  s.drawLine({-2000000000, 5}, {2000000000, 5}, kRed);
}

TEST(Surface, RectangleOutlineInPenFilledWithBrush) {
  Surface s = Surface::create(10, 10);
  // The rectangle covers x 1..6 and y 1..5; a pen of 2 on each side leaves the brush only x 3..4
  // on row 3.
  s.drawRectangle({1, 1, 6, 5}, kRed, 2, kBlue);
  EXPECT_EQ(s.pixel(1, 1), kRed);
  EXPECT_EQ(s.pixel(6, 5), kRed);
  EXPECT_EQ(s.pixel(3, 3), kBlue);
  EXPECT_EQ(s.pixel(7, 1), 0u);
  EXPECT_EQ(countPixels(s, kBlue), 2);  // the inside is 2 by 1
}

TEST(Surface, CaretInvertsAndRestores) {
  Surface s = Surface::create(4, 4, 0x00123456u);
  s.invertRect({1, 0, 1, 4});
  // Only the colour bits are flipped: 0x123456 becomes 0xEDCBA9 and the top byte stays zero.
  EXPECT_EQ(s.pixel(1, 2), 0x00EDCBA9u);
  s.invertRect({1, 0, 1, 4});
  EXPECT_EQ(countPixels(s, 0x00123456u), 16);
}

TEST(Surface, ClippingGolden) {
  // Every primitive drawn half outside a clip rectangle at an origin.
  Surface s = Surface::create(64, 48, makePixel(40, 40, 40));
  s.setOrigin({8, 4});
  s.setClip({12, 8, 40, 32});
  s.fillRect({-10, -10, 30, 20}, makePixel(200, 60, 60));
  s.drawRectangle({20, 10, 40, 20}, makePixel(240, 240, 0), 3, makePixel(40, 90, 200));
  const Point zigzag[] = {{-5, 40}, {10, 0}, {25, 40}, {40, 0}, {70, 40}};
  s.drawPolyline(zigzag, makePixel(255, 255, 255), 2);
  Surface sprite = Surface::create(16, 16, makePixel(0, 200, 0));
  s.blit(sprite, sprite.bounds(), {36, 22});
  s.invertRect({0, 26, 60, 2});
  EXPECT_TRUE(test::matchesGolden(s, "clipping"));
}

}  // namespace
}  // namespace gfx

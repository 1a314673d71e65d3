/*
 * Checks MaskedDraw::draw, which copies a rectangle of an image onto a target through a mask:
 * black mask pixels take the image, white ones keep the target, and mixed bits combine bitwise as
 * ((d ^ s) & m) ^ s. The cases cover a mask smaller than the image, how the source point, mask
 * point, target origin and clip shift together, and a golden picture of two sprites, one hanging
 * off the target's edge.
 */
#include "framework/graphics/drawing/MaskedDraw.h"

#include <gtest/gtest.h>

#include "tests/graphics/Golden.h"
#include "tests/graphics/TestPictures.h"

namespace gfx {
namespace {

// Under the blend formula below, an all-ones colour mask gives d ^ s ^ s = d, the target, and a
// zero mask gives s, the image.
constexpr Pixel kBlack = 0, kWhite = kRgbMask;

TEST(MaskedDraw, BlackShowsTheImageWhiteKeepsTheTarget) {
  Surface target = Surface::create(4, 1, makePixel(10, 20, 30));
  Surface image = Surface::create(4, 1, makePixel(200, 100, 50));
  Surface mask = Surface::create(4, 1, kWhite);
  mask.setPixel(1, 0, kBlack);
  mask.setPixel(2, 0, makePixel(0xF0, 0x0F, 0xFF));  // neither: mixed bits, as the system gives
  MaskedDraw::draw(target, image, image.bounds(), {0, 0}, mask, {0, 0});
  EXPECT_EQ(target.pixel(0, 0), makePixel(10, 20, 30));
  EXPECT_EQ(target.pixel(1, 0), makePixel(200, 100, 50));
  const Pixel d = makePixel(10, 20, 30), s = makePixel(200, 100, 50), m = makePixel(0xF0, 0x0F, 0xFF);
  // Bit by bit, a set mask bit keeps the target and a clear one takes the image: red mask 0xF0
  // keeps the zero top half of 10 and takes the low 8 of 200, giving 8.
  EXPECT_EQ(target.pixel(2, 0), ((d ^ s) & m) ^ s);
}

TEST(MaskedDraw, TargetBeyondASmallerMaskIsLeftAlone) {
  Surface target = Surface::create(6, 6, makePixel(1, 2, 3));
  Surface image = Surface::create(6, 6, makePixel(9, 9, 9));
  Surface mask = Surface::create(3, 3, kBlack);
  MaskedDraw::draw(target, image, image.bounds(), {0, 0}, mask, {0, 0});
  EXPECT_EQ(target.pixel(2, 2), makePixel(9, 9, 9));
  EXPECT_EQ(target.pixel(3, 3), makePixel(1, 2, 3));
  EXPECT_EQ(target.pixel(0, 5), makePixel(1, 2, 3));
}

TEST(MaskedDraw, SourcePointMaskPointAndClipMoveTogether) {
  Surface target = Surface::create(10, 10);
  Surface image = Surface::create(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.setPixel(x, y, makePixel(std::uint8_t(x), std::uint8_t(y), 1));
  Surface mask = Surface::create(8, 8, kWhite);
  mask.setPixel(5, 6, kBlack);  // mask point (2, 3) plus (3, 3) into the drawn area
  target.setOrigin({1, 1});
  target.setClip({4, 4, 6, 6});
  // Draw image (2, 2)..(6, 6) at origin-relative (0, 0): the clip cuts off the first 3 columns.
  MaskedDraw::draw(target, image, {2, 2, 5, 5}, {0, 0}, mask, {2, 3});
  // Mask pixel (5, 6) is offset (3, 3) from the mask point: image (5, 5) at target (4, 4).
  EXPECT_EQ(target.pixel(4, 4), makePixel(5, 5, 1));
  // The target starts at zero and every other mask pixel is white, so exactly one pixel may
  // change.
  int changed = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) changed += target.pixel(x, y) != 0;
  EXPECT_EQ(changed, 1);
}

TEST(MaskedDraw, SpriteGolden) {
  Surface target = test::makePattern(48, 32, 0);
  Surface image = Surface::create(24, 24, makePixel(250, 200, 0));
  image.fillRect({6, 6, 12, 12}, makePixel(180, 0, 160));
  Surface mask = Surface::create(24, 24, kWhite);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      if ((x - 12) * (x - 12) + (y - 12) * (y - 12) < 110) mask.setPixel(x, y, kBlack);
  MaskedDraw::draw(target, image, image.bounds(), {4, 4}, mask, {0, 0});
  MaskedDraw::draw(target, image, image.bounds(), {34, 14}, mask, {0, 0});  // half outside
  EXPECT_TRUE(test::matchesGolden(target, "mask"));
}

}  // namespace
}  // namespace gfx

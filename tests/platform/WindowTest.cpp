// Window arithmetic and cursor images, without a display.
#include "platform/core/window/CursorImage.h"
#include "platform/core/window/WindowGeometry.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(WindowGeometry, ChoosesTheLargestWholeFactorWithRoomToSpare) {
  struct Case {
    Size desktop;
    int expected;
  };
  // At factor 2 the 640x480 picture is 1280x960. A desktop 1040 high leaves 80 rows and is
  // expected to get 2, while one 1010 high leaves 50 and is expected to stay at 1.
  const Case cases[] = {
      {{640, 480}, 1},    {{1366, 728}, 1},   {{1920, 1040}, 2},
      {{1920, 1010}, 1},  {{2560, 1400}, 2},  {{3840, 2120}, 4},
      {{0, 0}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseWindowScale({640, 480}, c.desktop), c.expected) << c.desktop.width << "x" << c.desktop.height;
  }
}

TEST(WindowGeometry, HoldsAScaleBetweenOneAndTheLargest) {
  struct Case {
    int wanted;
    int largest;
    int expected;
  };
  // Wanted scales below 1 become 1 and those above the largest become the largest. A largest of 0
  // still gives 1, and the largest int is clamped like any other request.
  const Case cases[] = {{2, 3, 2}, {3, 3, 3}, {4, 3, 3}, {0, 3, 1}, {-5, 3, 1}, {2, 0, 1}, {2147483647, 2, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(clampWindowScale(c.wanted, c.largest), c.expected) << c.wanted << " of " << c.largest;
  }
}

TEST(WindowGeometry, PlacesThePictureCentredAndLetterBoxed) {
  // Windowed: a whole factor.
  EXPECT_EQ(placePicture({640, 480}, {1280, 960}, true), (Rect{0, 0, 1280, 960}));
  // Factor 2 gives 1280x960, centred by (1920-1280)/2 = 320 across and (1080-960)/2 = 60 down.
  EXPECT_EQ(placePicture({640, 480}, {1920, 1080}, true), (Rect{320, 60, 1280, 960}));
  // Full screen: as large as the aspect ratio allows.
  EXPECT_EQ(placePicture({640, 480}, {1920, 1080}, false), (Rect{240, 0, 1440, 1080}));
  // Here the width limits: 1024/640 = 1.6, so the height is 480*1.6 = 768 and each bar is
  // (1024-768)/2 = 128.
  EXPECT_EQ(placePicture({640, 480}, {1024, 1024}, false), (Rect{0, 128, 1024, 768}));
  // Smaller than the picture: the factor stays 1 and the picture is centred (cropped).
  EXPECT_EQ(placePicture({640, 480}, {600, 400}, true), (Rect{-20, -40, 640, 480}));
  // An empty desktop is expected to give an empty rectangle rather than a cropped picture.
  EXPECT_EQ(placePicture({640, 480}, {0, 0}, true), Rect{});
}

TEST(WindowGeometry, MapsWindowPointsBackToMediaCoordinates) {
  const Rect picture{240, 0, 1440, 1080};  // scale 2.25
  EXPECT_EQ(windowToMedia({240, 0}, picture, {640, 480}), (Point{0, 0}));
  // The scale is 1440/640 = 2.25, and (1679-240)/2.25 = 639.56 maps to 639, so fractions are
  // rounded down.
  EXPECT_EQ(windowToMedia({1679, 1079}, picture, {640, 480}), (Point{639, 479}));
  // (239-240)/2.25 = -0.44 is expected as -1, not 0, so rounding goes toward minus infinity left
  // of the picture too.
  EXPECT_EQ(windowToMedia({239, 540}, picture, {640, 480}), (Point{-1, 240}));  // in the bar
  EXPECT_EQ(windowToMedia({1680, 0}, picture, {640, 480}), (Point{640, 0}));
  const Rect doubled{0, 0, 1280, 960};
  EXPECT_EQ(windowToMedia({3, 5}, doubled, {640, 480}), (Point{1, 2}));
}

CursorImage handCursor() {
  // 8 by 2: black, white, transparent, inverted, then opaque colours.
  CursorImage image;
  image.width = 8;
  image.height = 2;
  image.hotX = 7;
  image.hotY = 1;
  // One bit per pixel, highest bit first: 0b00110000 sets the mask on pixels 2 and 3 of the top
  // row, turning the black and white there into transparent and inverted.
  image.andMask = {0b00110000, 0b00000000};
  image.colour = {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0, 0, 0, 0,
                  0x000000, 0x000000, 0x000000, 0x000000, 0, 0, 0, 0};
  return image;
}

TEST(CursorImage, MonochromePlanesKeepInvertedPixels) {
  const CursorImage image = handCursor();
  ASSERT_TRUE(image.validate());
  EXPECT_TRUE(image.isMonochrome());
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> mask;
  image.toMonochromePlanes(data, mask);
  // black: data 1 mask 1; white: 0 1; transparent: 0 0; inverted: 1 0.
  EXPECT_EQ(data[0], 0b10011111);
  EXPECT_EQ(mask[0], 0b11001111);
  // The second row is all black and opaque, so both planes are full.
  EXPECT_EQ(data[1], 0xFF);
  EXPECT_EQ(mask[1], 0xFF);
}

TEST(CursorImage, ColourCursorsBecomeArgb) {
  CursorImage image = handCursor();
  image.colour[0] = 0x123456;
  EXPECT_FALSE(image.isMonochrome());
  const auto argb = image.toArgb();
  // A colour pixel gains an opaque alpha byte.
  EXPECT_EQ(argb[0], 0xFF123456u);
  EXPECT_EQ(argb[2], 0u);           // transparent
  EXPECT_EQ(argb[3], 0xFF000000u);  // inverted cannot be shown: black
}

TEST(CursorImage, DamagedImagesAreRefused) {
  struct Case {
    void (*damage)(CursorImage&);
    const char* error;
  };
  const Case cases[] = {
      {[](CursorImage& c) { c.width = 0; }, "cursor size 0x2 is not between 1 and 256"},
      {[](CursorImage& c) { c.hotX = 8; }, "cursor hot spot 8,1 lies outside the cursor"},
      {[](CursorImage& c) { c.andMask.pop_back(); }, "cursor mask holds 1 bytes, expected 2"},
      {[](CursorImage& c) { c.colour.resize(3); }, "cursor colour plane holds 3 pixels, expected 16"},
  };
  for (const auto& c : cases) {
    CursorImage image = handCursor();
    c.damage(image);
    const auto valid = image.validate();
    ASSERT_FALSE(valid);
    // Each case damages one field of an otherwise valid cursor, so the message shows which check
    // caught it.
    EXPECT_EQ(valid.error(), c.error);
  }
}

}  // namespace
}  // namespace platform

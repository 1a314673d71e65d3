/*
 * Checks Palette: the system default's static colours, identity adjustment against a system
 * palette, building from a colour table, mapping static indices onto animated ones, fading between
 * two palettes and solid palettes. Slots 10 to 245 are the animated range in these cases, and most
 * operations take the slots outside it from the system palette.
 */
#include "framework/graphics/drawing/Palette.h"

#include <gtest/gtest.h>

namespace gfx {
namespace {

TEST(Palette, SystemDefaultHasTheTwentyStaticColours) {
  const Palette& p = Palette::systemDefault();
  EXPECT_EQ(p[0].rgb(), (Rgb{0, 0, 0}));
  EXPECT_EQ(p[7].rgb(), (Rgb{192, 192, 192}));
  EXPECT_EQ(p[249].rgb(), (Rgb{255, 0, 0}));
  EXPECT_EQ(p[255].rgb(), (Rgb{255, 255, 255}));
}

// An animated entry whose colour matches a static colour of the given system palette moves its
// blue by one, down when above 128 and up otherwise, so 200 becomes 199 and 128 becomes 129; its
// flags stay.
TEST(Palette, IdentityAdjustNudgesBlueOfEntriesEqualToStaticColours) {
  Palette system = Palette::systemDefault();
  system[3] = {10, 20, 200, 0};  // a display whose static colour has blue 200
  struct Case {
    Rgb entry;
    std::uint8_t blue;
  };
  const Case cases[] = {
      {{10, 20, 200}, 199},   // above 128: down by one
      {{0, 0, 0}, 1},         // black: up by one
      {{0, 0, 128}, 129},     // 128 goes up
      {{255, 255, 255}, 254}, // white
      {{1, 2, 3}, 3},         // no static colour: unchanged
  };
  for (const auto& c : cases) {
    Palette p;
    p[100] = {c.entry.red, c.entry.green, c.entry.blue, Palette::kNoCollapse};
    p[5] = {1, 1, 1, 0};  // a static slot: replaced by the system's
    p.identityAdjust(system);
    EXPECT_EQ(p[100].blue, c.blue) << int(c.entry.blue);
    EXPECT_EQ(p[100].flags, Palette::kNoCollapse);
    EXPECT_EQ(p[5], system[5]);
  }
}

// Only slots 10 to 245 are read from the table and marked kNoCollapse; the rest match the system
// default.
TEST(Palette, FromColourTableTakesTheAnimatedRangeOnly) {
  std::vector<Rgb> table(256);
  for (int i = 0; i < 256; ++i) table[std::size_t(i)] = {std::uint8_t(i), 7, 9};
  const Palette p = Palette::fromColourTable(table);
  EXPECT_EQ(p[0], Palette::systemDefault()[0]);
  EXPECT_EQ(p[10].rgb(), (Rgb{10, 7, 9}));
  EXPECT_EQ(p[245].rgb(), (Rgb{245, 7, 9}));
  EXPECT_EQ(p[245].flags, Palette::kNoCollapse);
  EXPECT_EQ(p[250], Palette::systemDefault()[250]);
  // A short table leaves the rest black, which identity adjustment lifts off static black.
  const Palette shortOne = Palette::fromColourTable(std::span(table).first(16));
  EXPECT_EQ(shortOne[20].rgb(), (Rgb{0, 0, 1}));
}

TEST(Palette, SwizzleMapsStaticEntriesToTheNearestAnimatedOne) {
  Palette p = Palette::systemDefault();
  for (int i = 10; i <= 245; ++i) p[i] = {200, 200, 200, 0};
  p[40] = {3, 3, 3, 0};   // the darkest...
  p[41] = {3, 3, 3, 0};   // ...twice: the first wins
  p[90] = {250, 250, 250, 0};
  // Slot 0, black, goes to slot 40, the first of the two darkest animated entries, and slot 255 to
  // the brightest at 90; animated slots map to themselves, so applyMap turns 0 into 40 and 255
  // into 90 and leaves 40 and 100.
  const auto map = p.swizzleMap();
  EXPECT_EQ(map[0], 40);
  EXPECT_EQ(map[255], 90);
  for (int i = 10; i <= 245; ++i) EXPECT_EQ(map[std::size_t(i)], i);
  std::vector<std::uint8_t> pixels{0, 40, 255, 100};
  Palette::applyMap(pixels, map);
  EXPECT_EQ(pixels, (std::vector<std::uint8_t>{40, 40, 90, 100}));
}

TEST(Palette, InterpolateFollowsTheFadeArithmetic) {
  Palette a, b;
  for (int i = 0; i < 256; ++i) {
    a[i] = {200, 0, 17, 0};
    b[i] = {0, 255, 17, 0};
  }
  // Step 64 of 128 is halfway: red 200 to 0 gives 100, and green 0 to 255 gives 127 because 127.5
  // is truncated.
  const Palette half = Palette::interpolate(a, b, 64);
  EXPECT_EQ(half[100].rgb(), (Rgb{100, 127, 17}));
  EXPECT_EQ(half[5], a[5]);  // static entries are not animated
  EXPECT_EQ(Palette::interpolate(a, b, 128)[100].rgb(), b[100].rgb());
  EXPECT_EQ(Palette::interpolate(a, b, 0)[100].rgb(), a[100].rgb());
}

TEST(Palette, SolidPaletteIsReservedColourBetweenStaticOnes) {
  const Palette p = Palette::solid({1, 0, 0});
  EXPECT_EQ(p[10], (PaletteEntry{1, 0, 0, Palette::kReserved | Palette::kNoCollapse}));
  EXPECT_EQ(p[245].rgb(), (Rgb{1, 0, 0}));
  EXPECT_EQ(p[255], Palette::systemDefault()[255]);
}

}  // namespace
}  // namespace gfx

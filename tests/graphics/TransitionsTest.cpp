/*
 * Checks Transitions::run against ManualHost, whose clock moves only when the transition waits or
 * ticks, which records each present and wait, and whose random numbers follow a fixed sequence, so
 * every run is repeatable and takes no real time. Each test builds a Stage of two different
 * patterns with a copy of the screen taken first, runs one transition, then checks that the area
 * shows the buffer, that the screen outside it is unchanged, and the times and rectangles
 * recorded. The golden pictures put the screen half way through beside the end.
 */
#include "framework/graphics/drawing/Transitions.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>

#include "framework/graphics/drawing/ScreenFade.h"
#include "tests/graphics/Golden.h"
#include "tests/graphics/TestPictures.h"

namespace gfx {
namespace {

constexpr int kWidth = 96, kHeight = 72;

// A host with a clock that moves only when the transition waits, so a run takes no real time.
class ManualHost : public TransitionHost {
 public:
  // Runs start at 5000, which the tests subtract to turn waits into times from the start.
  std::uint32_t clock = 5000;
  std::vector<IntRect> presents;
  std::vector<std::uint32_t> waits;
  std::uint32_t timerPeriod = 0;
  bool timerRunning = false;
  int ticks = 0;
  std::uint32_t seed = 12345;
  // Called at each wait with the time waited for.
  std::function<void(std::uint32_t)> onWait;

  void present(const IntRect& area) override { presents.push_back(area); }
  std::uint32_t now() override { return clock; }
  // The callback runs before the clock moves, so it sees the screen at the moment the wait began;
  // the signed difference never moves the clock back, even across a wrap of the counter.
  void waitUntil(std::uint32_t time) override {
    waits.push_back(time);
    if (onWait) onWait(time);
    if (std::int32_t(time - clock) > 0) clock = time;
  }
  void startTimer(std::uint32_t period) override {
    timerPeriod = period;
    timerRunning = true;
  }
  // A tick is only valid between startTimer and stopTimer, and each one moves the clock a whole
  // period.
  void waitForTick() override {
    EXPECT_TRUE(timerRunning);
    ++ticks;
    if (onWait) onWait(clock + timerPeriod);
    clock += timerPeriod;
  }
  void stopTimer() override { timerRunning = false; }
  // A linear congruential step from a fixed seed, returning 15 bits, so random orders are the same
  // on every run.
  std::uint32_t random() override {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  }
};

// Compares pixel by pixel inside the area, which must lie within both surfaces.
bool sameIn(const Surface& a, const Surface& b, const IntRect& area) {
  for (int y = area.y; y < area.bottom(); ++y)
    for (int x = area.x; x < area.right(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

// Walks all of a, skipping pixels inside the area; b must be at least as large.
bool sameOutside(const Surface& a, const Surface& b, const IntRect& area) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (!area.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

// Buffer and screen use different seeds, so a pixel copied from the buffer can be told from one
// left alone; before is taken before any transition runs.
struct Stage {
  Surface buffer = test::makePattern(kWidth, kHeight, 1);
  Surface screen = test::makePattern(kWidth, kHeight, 2);
  Surface before = screen.clone();
  ManualHost host;
};

TEST(Transitions, EveryTypeEndsShowingTheBufferAndMatchesItsGolden) {
  const IntRect area{8, 6, 80, 60};
  for (int type = 1; type <= 13; ++type) {
    SCOPED_TRACE(Transitions::name(type));
    Stage s;
    const std::uint32_t duration = 400;
    const std::uint32_t start = s.host.clock;
    // The golden shows the screen half way through beside the end, so the order shows too.
    Surface halfway;
    // Captures the screen at the first wait at or after half the duration, 200 of 400 ms from the
    // start.
    s.host.onWait = [&](std::uint32_t t) {
      if (halfway.isNull() && t - start >= duration / 2) halfway = s.screen.clone();
    };
    // Type, step, duration, area and colour, in that order.
    TransitionRequest request{type, type == 1 ? 8 : 4, duration, area, makePixel(30, 60, 90)};
    if (type == 1) {
      // Expand is paced by ticks of its duration each.
      request.duration = 50;
      request.area = {40, 30, 16, 12};
    }
    Transitions::run(request, s.buffer, s.screen, s.host);

    switch (type) {
      case Transitions::kExpand:
        EXPECT_TRUE(sameIn(s.screen, s.buffer, s.screen.bounds()));
        EXPECT_EQ(s.host.ticks, 8);
        EXPECT_FALSE(s.host.timerRunning);
        EXPECT_EQ(s.host.timerPeriod, 50u);
        break;
      case Transitions::kFadeOut:
        EXPECT_EQ(s.screen.pixel(0, 0), makePixel(30, 60, 90));
        EXPECT_EQ(s.buffer.pixel(50, 50), makePixel(30, 60, 90));
        // Fading out leaves both the screen and the buffer in the colour and takes at least the
        // whole duration.
        EXPECT_GE(s.host.clock - start, duration);
        break;
      case Transitions::kFadeIn:
        EXPECT_TRUE(sameIn(s.screen, s.buffer, s.screen.bounds()));
        EXPECT_GE(s.host.clock - start, duration);
        break;
      default:
        EXPECT_TRUE(sameIn(s.screen, s.buffer, area));
        EXPECT_TRUE(sameOutside(s.screen, s.before, area));
        EXPECT_FALSE(s.host.waits.empty());
        // Other types must make their last wait no later than the duration.
        EXPECT_LE(s.host.waits.back() - start, duration);
        break;
    }
    ASSERT_FALSE(halfway.isNull());
    // The half-way screen at the left and the final one at x kWidth + 4, with a four-pixel magenta
    // gap between them.
    Surface picture = Surface::create(2 * kWidth + 4, kHeight, makePixel(255, 0, 255));
    picture.blit(halfway, halfway.bounds(), {0, 0});
    picture.blit(s.screen, s.screen.bounds(), {kWidth + 4, 0});
    EXPECT_TRUE(test::matchesGolden(picture, "transition-" + std::to_string(type)));
  }
}

TEST(Transitions, NegativeSizesReachTheEdgesOfTheMediaArea) {
  Stage s;
  s.buffer.setOrigin({10, 5});
  // With the buffer's origin at (10, 5), the area's corner lands at (20, 10), and sizes of -1
  // stretch it to the surface's right and bottom edges: 96 - 20 by 72 - 10.
  const TransitionRequest request{Transitions::kBandsRight, 7, 100, {10, 5, -1, -1}, 0};
  EXPECT_EQ(Transitions::resolveArea(request, s.buffer), (IntRect{20, 10, kWidth - 20, kHeight - 10}));
  Transitions::run(request, s.buffer, s.screen, s.host);
  EXPECT_TRUE(sameIn(s.screen, s.buffer, {20, 10, kWidth - 20, kHeight - 10}));
  EXPECT_TRUE(sameOutside(s.screen, s.before, {20, 10, kWidth - 20, kHeight - 10}));
}

TEST(Transitions, RandomSquaresWithStepZeroDrawEachSixteenPixelSquareOnce) {
  Stage s;
  const IntRect area{0, 0, 80, 64};
  // Step 0 gives squares of 16, and an 80 by 64 area holds 5 by 4 = 20 of them.
  Transitions::run({Transitions::kRandomSquares, 0, 200, area, 0}, s.buffer, s.screen, s.host);
  ASSERT_EQ(s.host.presents.size(), 20u);
  std::set<std::tuple<int, int>> seen;
  for (const auto& r : s.host.presents) {
    EXPECT_EQ(r.width, 16);
    EXPECT_EQ(r.height, 16);
    EXPECT_EQ(r.x % 16, 0);
    EXPECT_EQ(r.y % 16, 0);
    seen.insert({r.x, r.y});
  }
  EXPECT_EQ(seen.size(), 20u);
  // Not simply row by row.
  EXPECT_NE(s.host.presents[0], (IntRect{0, 0, 16, 16}));
  // The i-th square waits until i/count of the duration.
  for (std::size_t i = 0; i < s.host.waits.size(); ++i)
    EXPECT_EQ(s.host.waits[i] - 5000, i * 200 / 20);
}

TEST(Transitions, SquaresThatDoNotFitCoverTheEdgesToo) {
  Stage s;
  const IntRect area{3, 3, 50, 37};
  // 50 by 37 in squares of 16 needs 4 columns and 3 rows, the last ones cut by the area's edges;
  // the duration of 0 is allowed.
  Transitions::run({Transitions::kRandomSquares, 16, 0, area, 0}, s.buffer, s.screen, s.host);
  EXPECT_EQ(s.host.presents.size(), 12u);  // 4 columns by 3 rows, the last ones cut
  EXPECT_TRUE(sameIn(s.screen, s.buffer, area));
  EXPECT_TRUE(sameOutside(s.screen, s.before, area));
}

TEST(Transitions, PiecesAreSpreadOverTheDuration) {
  struct Case {
    int type;
    int step;
    std::vector<std::uint32_t> waits;
  };
  // An 80 by 60 area in steps of 20 gives four bands across or three down. Bands moving right or
  // down wait at the start of each share, left or up at its end, and 400 / 3 is cut to 133 and
  // 266.
  const Case cases[] = {
      {Transitions::kBandsRight, 20, {0, 100, 200, 300}},
      {Transitions::kBandsLeft, 20, {100, 200, 300, 400}},
      {Transitions::kBandsDown, 20, {0, 133, 266}},
      {Transitions::kBandsUp, 20, {133, 266, 400}},
      {Transitions::kRowBlinds, 4, {0, 100, 200, 300}},
      {Transitions::kColumnBlindsLeft, 2, {0, 200}},
  };
  for (const auto& c : cases) {
    Stage s;
    Transitions::run({c.type, c.step, 400, {0, 0, 80, 60}, 0}, s.buffer, s.screen, s.host);
    std::vector<std::uint32_t> relative;
    for (auto w : s.host.waits) relative.push_back(w - 5000);
    EXPECT_EQ(relative, c.waits) << Transitions::name(c.type);
  }
}

TEST(Transitions, BlindsDrawEveryLineOnceInPassOrder) {
  Stage s;
  // Step 3 over seven rows, starting at the bottom: one pass takes rows 6, 3, 0, then 5, 2, then
  // 4, 1.
  Transitions::run({Transitions::kRowBlindsUp, 3, 90, {0, 0, 10, 7}, 0}, s.buffer, s.screen, s.host);
  std::vector<int> rows;
  for (const auto& r : s.host.presents) {
    EXPECT_EQ(r.height, 1);
    rows.push_back(r.y);
  }
  EXPECT_EQ(rows, (std::vector<int>{6, 3, 0, 5, 2, 4, 1}));
}

TEST(Transitions, ExpandUncoversStripsInOrderAndFlushesAtTheEnd) {
  Stage s;
  Transitions::run({Transitions::kExpand, 2, 30, {40, 30, 16, 12}, 0}, s.buffer, s.screen, s.host);
  // One present of the whole area, four strips for each of the two steps, then one final present
  // of the whole screen.
  ASSERT_EQ(s.host.presents.size(), 1u + 2 * 4 + 1);
  EXPECT_EQ(s.host.presents[0], (IntRect{40, 30, 16, 12}));
  // The first step moves each edge half way: top strip from y 15 to the old top.
  EXPECT_EQ(s.host.presents[1], IntRect::fromEdges(20, 15, 76, 31));
  EXPECT_EQ(s.host.presents.back(), s.screen.bounds());
  EXPECT_EQ(s.host.ticks, 2);
}

TEST(Transitions, FadeInAfterFadeOutToTheSameColourShowsTheBuffer) {
  Stage s;
  const Pixel colour = makePixel(1, 0, 0);
  // An empty area still fades; afterwards both the buffer and the screen hold the colour.
  Transitions::run({Transitions::kFadeOut, 0, 300, {}, colour}, s.buffer, s.screen, s.host);
  EXPECT_EQ(s.buffer.pixel(10, 10), colour);
  EXPECT_EQ(s.screen.pixel(10, 10), colour);
  Surface next = test::makePattern(kWidth, kHeight, 3);
  s.buffer.blit(next, next.bounds(), {0, 0});
  // Half way through the fade in, a pixel is the mix of the colour and the picture.
  const std::uint32_t start = s.host.clock;
  Pixel midway = 0;
  s.host.onWait = [&](std::uint32_t t) {
    // The pixel is sampled at the wait 151 ms into a 300 ms fade.
    if (t - start == 151) midway = s.screen.pixel(40, 40);
  };
  Transitions::run({Transitions::kFadeIn, 0, 300, {}, colour}, s.buffer, s.screen, s.host);
  EXPECT_TRUE(sameIn(s.screen, s.buffer, s.screen.bounds()));
  const Pixel target = next.pixel(40, 40);
  // Half way each side weighs 64 of 128, so a channel is (64 * colour + 64 * picture) >> 7.
  EXPECT_EQ(pixelGreen(midway), (64 * 0 + 64 * pixelGreen(target)) >> 7);
  EXPECT_EQ(pixelRed(midway), (64 * 1 + 64 * pixelRed(target)) >> 7);
}

TEST(Transitions, FadeFractionIsComputedAsTheSystemDoes) {
  // Elapsed time over duration scaled to 0..128 and cut down: 250 of 500 gives 64, 499 gives 127,
  // and anything at or past the end, or a duration of zero, gives 128.
  EXPECT_EQ(ScreenFade::fraction(0, 500), 0u);
  EXPECT_EQ(ScreenFade::fraction(250, 500), 64u);
  EXPECT_EQ(ScreenFade::fraction(499, 500), 127u);
  EXPECT_EQ(ScreenFade::fraction(600, 500), 128u);
  EXPECT_EQ(ScreenFade::fraction(0, 0), 128u);  // no duration: already there
}

TEST(Transitions, UnknownTypeShowsTheAreaAtOnce) {
  Stage s;
  // Type 99 has no name, copies the area in one go and never waits.
  Transitions::run({99, 4, 500, {10, 10, 20, 20}, 0}, s.buffer, s.screen, s.host);
  EXPECT_TRUE(s.host.waits.empty());
  EXPECT_TRUE(sameIn(s.screen, s.buffer, {10, 10, 20, 20}));
  EXPECT_TRUE(sameOutside(s.screen, s.before, {10, 10, 20, 20}));
  EXPECT_EQ(Transitions::name(99), nullptr);
}

TEST(Transitions, EmptyAreaDoesNothing) {
  Stage s;
  // The area lies wholly outside the 96 by 72 surface, so nothing is presented and the screen
  // keeps every pixel.
  Transitions::run({Transitions::kBandsRight, 4, 500, {200, 200, 20, 20}, 0}, s.buffer, s.screen, s.host);
  EXPECT_TRUE(s.host.presents.empty());
  EXPECT_TRUE(sameIn(s.screen, s.before, s.screen.bounds()));
}

}  // namespace
}  // namespace gfx

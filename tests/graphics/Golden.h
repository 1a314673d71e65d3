// Golden pictures: a surface is compared with a committed PNG under tests/graphics/golden/.
// With ORVELL_UPDATE_GOLDEN=1 in the environment the PNG is written instead. On a mismatch the
// actual picture is written into the build directory beside the tests, to look at.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "framework/graphics/drawing/Surface.h"

namespace gfx::test {

struct GoldenTolerance {
  int channel = 0;          // a component may differ by this much and still match
  double outlierShare = 0;  // this share of pixels may differ by more (font rasterisation)
};

// A gtest assertion result: use as EXPECT_TRUE(matchesGolden(...)).
::testing::AssertionResult matchesGolden(const Surface& actual, const std::string& name,
                                         GoldenTolerance tolerance = {});

}  // namespace gfx::test

// Fades on a true-colour screen. A palette fade moves every shown colour from its value under
// one palette to its value under another; without a palette the same look comes from moving
// each pixel from one picture to another with the same arithmetic: at g/128 of the way (g from
// 0 to 128, g = elapsed * 128 / duration), a component is ((128 - g) * a + g * b) >> 7.
#pragma once

#include <cstdint>

#include "framework/graphics/drawing/Geometry.h"
#include "framework/graphics/drawing/Surface.h"
#include "framework/graphics/drawing/TransitionHost.h"

namespace gfx {

class ScreenFade {
 public:
  // Shows, in `area` of `screen`, the mix g/128 of the way from `from` to `to` (same size as
  // the screen, read at the same coordinates).
  static void mix(Surface& screen, const IntRect& area, const Surface& from, const Surface& to,
                  unsigned g);

  // Fades `area` of `screen` from `from` to `to` over `durationMs`, drawing a new frame each
  // time the clock moves; the screen shows `to` exactly at the end.
  static void run(Surface& screen, const IntRect& area, const Surface& from, const Surface& to,
                  std::uint32_t durationMs, TransitionHost& host);

  // The g of the fade at `elapsed` milliseconds: computed as the system does, in unsigned
  // arithmetic kept to 16 bits. A zero duration is already at its end.
  static unsigned fraction(std::uint32_t elapsed, std::uint32_t durationMs);
};

}  // namespace gfx

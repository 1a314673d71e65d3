#include "framework/forms/ScreenVeil.h"

#include <algorithm>

#include "framework/forms/FormSupport.h"

namespace forms {

gfx::Pixel ScreenVeil::veiled(gfx::Pixel p) {
  const auto scale = [](std::uint8_t c) { return static_cast<std::uint8_t>((unsigned(c) * kShowThrough) >> 8); };
  return gfx::makePixel(scale(gfx::pixelRed(p)), scale(gfx::pixelGreen(p)), scale(gfx::pixelBlue(p)));
}

void ScreenVeil::lay(DrawingContext& dc) {
  if (isLaid()) return;
  gfx::Surface& screen = dc.offscreen();
  if (screen.isNull()) return;
  under_ = screen.clone();
  for (int y = 0; y < screen.height(); ++y) {
    gfx::Pixel* row = screen.row(y);
    for (int x = 0; x < screen.width(); ++x) row[x] = veiled(row[x]);
  }
  screen.markDirty(screen.bounds());
}

void ScreenVeil::lift(DrawingContext& dc) {
  if (!isLaid()) return;
  gfx::Surface& screen = dc.offscreen();
  // Row by row rather than a blit: a blit is clipped to the drawing clip and origin, and the
  // whole screen comes back whatever they are.
  if (screen.width() == under_.width() && screen.height() == under_.height()) {
    for (int y = 0; y < screen.height(); ++y) {
      std::copy(under_.row(y), under_.row(y) + screen.width(), screen.row(y));
    }
    screen.markDirty(screen.bounds());
  }
  under_ = gfx::Surface();
  flushScreen();
}

}  // namespace forms

/*
 * Blends two pictures into the screen and paces the blend by the host's clock. run turns elapsed
 * time into a 0 to 128 weight with fraction, writes the mix and presents the area, redrawing only
 * when the clock has moved.
 */
#include "framework/graphics/drawing/ScreenFade.h"

#include <algorithm>

namespace gfx {

unsigned ScreenFade::fraction(std::uint32_t elapsed, std::uint32_t durationMs) {
  // 128 is the full target, so a zero duration jumps straight to `to`.
  if (durationMs == 0 || elapsed >= durationMs) return 128;
  // Example: 250 of 1000 ms gives 250 * 128 / 1000 = 32.
  return unsigned((std::uint64_t(elapsed) * 128u / durationMs) & 0xFFFFu);
}

void ScreenFade::mix(Surface& screen, const IntRect& area, const Surface& from,
                     const Surface& to, unsigned g) {
  const IntRect r = area.intersected(screen.bounds())
                        .intersected(from.bounds())
                        .intersected(to.bounds());
  if (r.isEmpty()) return;
  // Clamping keeps ga from wrapping below zero.
  g = std::min(g, 128u);
  const std::uint32_t ga = 128 - g;
  for (int y = r.y; y < r.bottom(); ++y) {
    Pixel* out = screen.row(y) + r.x;
    const Pixel* a = from.row(y) + r.x;
    const Pixel* b = to.row(y) + r.x;
    for (int x = 0; x < r.width; ++x) {
      // Red and blue in one multiply, green in another: each lane has room for 255 * 128 * 2.
      const std::uint32_t rb = ((a[x] & 0xFF00FFu) * ga + (b[x] & 0xFF00FFu) * g) >> 7;
      const std::uint32_t gg = ((a[x] & 0x00FF00u) * ga + (b[x] & 0x00FF00u) * g) >> 7;
      // The masks drop bits that the shift carried from red into the gap above blue, and the alpha
      // byte, which comes out zero. Example: a = 200, b = 100, g = 32 gives (96 * 200 + 32 * 100)
      // >> 7 = 175.
      out[x] = (rb & 0xFF00FFu) | (gg & 0x00FF00u);
    }
  }
}

void ScreenFade::run(Surface& screen, const IntRect& area, const Surface& from,
                     const Surface& to, std::uint32_t durationMs, TransitionHost& host) {
  const std::uint32_t start = host.now();
  bool first = true;
  std::uint32_t shown = start;
  for (;;) {
    // Clamped to the end, so the last frame is exactly the target.
    const std::uint32_t elapsed = std::min(host.now() - start, durationMs);
    // The first frame is drawn even at elapsed 0; a zero duration draws only the target frame,
    // then stops.
    if (first || elapsed != shown - start) {
      mix(screen, area, from, to, fraction(elapsed, durationMs));
      host.present(area);
      shown = start + elapsed;
      first = false;
    }
    if (elapsed >= durationMs) break;
    // Unsigned subtraction of now() from start still gives the right elapsed time if the clock
    // wraps.
    host.waitUntil(start + elapsed + 1);
  }
}

}  // namespace gfx

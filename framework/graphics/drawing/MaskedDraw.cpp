/*
 * Draws through a mask in one pass. First it trims the source rectangle to the image, then the
 * destination to the target's clip, keeping the mask offset in step with both cuts. Each pixel
 * becomes ((d ^ s) & m) ^ s, which gives s where the mask is 0 and d where it is all ones. Only
 * the clipped rectangle is marked dirty.
 */
#include "framework/graphics/drawing/MaskedDraw.h"

namespace gfx {

void MaskedDraw::draw(Surface& target, const Surface& image, const IntRect& sourceRect,
                      Point dest, const Surface& mask, Point maskPoint) {
  if (target.isNull() || image.isNull() || mask.isNull()) return;
  // Trim to the image, then to the target's clip, moving the other points with each cut.
  IntRect src = sourceRect.intersected(image.bounds());
  if (src.isEmpty()) return;
  const int trimX = src.x - sourceRect.x, trimY = src.y - sourceRect.y;
  const Point origin = target.origin();
  const IntRect wanted{dest.x + trimX + origin.x, dest.y + trimY + origin.y, src.width, src.height};
  const IntRect r = wanted.intersected(target.clip());
  if (r.isEmpty()) return;
  // offX and offY count how far into the requested source the first written pixel lies, after both
  // cuts. A source trimmed by 3 and then clipped by 2 more reads the mask from maskPoint.x + 5.
  const int offX = r.x - wanted.x + trimX, offY = r.y - wanted.y + trimY;
  src = {src.x + (r.x - wanted.x), src.y + (r.y - wanted.y), r.width, r.height};

  for (int y = 0; y < r.height; ++y) {
    const int my = maskPoint.y + offY + y;
    // Pixels whose mask position falls outside the mask are left as they are.
    if (my < 0 || my >= mask.height()) continue;
    Pixel* d = target.row(r.y + y) + r.x;
    const Pixel* s = image.row(src.y + y) + src.x;
    const Pixel* m = mask.row(my);
    for (int x = 0; x < r.width; ++x) {
      const int mx = maskPoint.x + offX + x;
      if (mx < 0 || mx >= mask.width()) continue;
      d[x] = (((d[x] ^ s[x]) & m[mx]) ^ s[x]) & kRgbMask;
    }
  }
  target.markDirty(r);
}

}  // namespace gfx

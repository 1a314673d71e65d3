// Drawing through a mask: where the mask is black the image's pixel results, where it is
// white the target stays as it was. It is the system's three raster steps (target ^= image,
// target &= mask, target ^= image) done in one pass, so masks that are not pure black and
// white give the same mixed colours they always did.
#pragma once

#include "framework/graphics/drawing/Geometry.h"
#include "framework/graphics/drawing/Surface.h"

namespace gfx {

class MaskedDraw {
 public:
  // Draws `sourceRect` of `image` at `dest` (origin-relative, clipped) into `target`, with
  // `mask` read from `maskPoint` onward for the same size. Target pixels the mask does not
  // reach are left alone.
  static void draw(Surface& target, const Surface& image, const IntRect& sourceRect, Point dest,
                   const Surface& mask, Point maskPoint);
};

}  // namespace gfx

// Run-length compressed bitmap bits (4 and 8 bits per pixel), as the system's bitmaps store
// them: pairs of a count and a colour, and escapes for end of line, end of bitmap, a jump and
// runs of literal pixels. The decoder stops at the end of its data and never writes outside
// the picture: a run longer than its row is drawn to the row's end (as other readers of these
// bitmaps show it), a run above the top row or a jump past the picture is an error.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "framework/graphics/Result.h"
#include "framework/graphics/drawing/Surface.h"

namespace gfx {

class RleDecoder {
 public:
  // Decodes `bits` into `out` (bottom row first in the data, as stored), looking each index up
  // in `colours`. Pixels the data skips keep what `out` held.
  static Status decode(std::span<const std::uint8_t> bits, int bitsPerPixel,
                       const std::array<Pixel, 256>& colours, Surface& out);
};

}  // namespace gfx

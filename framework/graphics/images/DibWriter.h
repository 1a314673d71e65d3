// The in-memory bitmap layout the framework hands out as an image's bits: a 40-byte information
// header, the colour table (blue, green, red, 0 an entry), then the rows, bottom row first,
// each a whole number of 32-bit words.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/graphics/Result.h"
#include "framework/graphics/drawing/Surface.h"

namespace gfx {

class DibWriter {
 public:
  // An empty bitmap of the size: 8 bits per pixel with `colourCount` colours (256 when below 2
  // or above 256; the last entry is preset to white) or 24 bits with no table. The buffer is
  // ((width + 3) & ~3) * height * bytes per pixel + table + 40 bytes long. Other depths give
  // the error "Unsupported bits per pixel: " and the depth.
  static Result<std::vector<std::uint8_t>> make(int width, int height, int bitsPerPixel,
                                                int colourCount = 256);
  // The pixels as a 24-bit bitmap in that layout.
  static Result<std::vector<std::uint8_t>> encode24(const Surface& pixels);
};

}  // namespace gfx

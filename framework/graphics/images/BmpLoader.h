// Device-independent bitmaps: files with the "BM" header and bare bitmaps that begin with the
// 40-byte information header; 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or
// run-length compressed (4 and 8 bits per pixel, the ".rle" pictures).
#pragma once

#include <cstdint>
#include <span>

#include "framework/graphics/images/DecodedImage.h"
#include "framework/graphics/Result.h"

namespace gfx {

class BmpLoader {
 public:
  static bool sniff(std::span<const std::uint8_t> data);
  static Result<DecodedImage> decode(std::span<const std::uint8_t> data);
};

}  // namespace gfx

// JPEG pictures, decoded by libjpeg-turbo into 32-bit pixels.
//
// The size comes from the program's own scan of the markers, which takes the first baseline
// frame header (0xC0) it meets; other frame kinds, progressive ones among them, are refused as
// the program has always refused them.
#pragma once

#include <cstdint>
#include <span>

#include "framework/graphics/images/DecodedImage.h"
#include "framework/graphics/Result.h"

namespace gfx {

struct ImageSize {
  int width = 0;
  int height = 0;
};

class JpegLoader {
 public:
  static bool sniff(std::span<const std::uint8_t> data);
  // The size in the frame header; the error reads "Invalid JPEG file".
  static Result<ImageSize> readSize(std::span<const std::uint8_t> data);
  static Result<DecodedImage> decode(std::span<const std::uint8_t> data);
};

}  // namespace gfx

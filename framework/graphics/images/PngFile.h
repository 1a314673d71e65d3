// PNG pictures through libpng: the program's screenshots and the tests' golden pictures.
// Writing goes through the platform's one PNG writer, which writes files safely.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "framework/graphics/images/DecodedImage.h"
#include "framework/graphics/Result.h"
#include "framework/graphics/drawing/Surface.h"

namespace gfx {

class PngFile {
 public:
  static bool sniff(std::span<const std::uint8_t> data);
  // Any PNG, flattened to opaque 32-bit pixels (alpha is dropped, not blended).
  static Result<DecodedImage> decode(std::span<const std::uint8_t> data);
  static Result<DecodedImage> read(const std::string& path);

  // The pixels as an 8-bit RGB PNG.
  static Result<std::vector<std::uint8_t>> encode(const Surface& surface);
  static Status write(const std::string& path, const Surface& surface);
};

}  // namespace gfx

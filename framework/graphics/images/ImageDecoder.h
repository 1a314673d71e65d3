// The image decoders, one table: each knows its data by a few first bytes (`sniff`) and turns
// it into pixels (`decode`).
#pragma once

#include <cstdint>
#include <span>

#include "framework/graphics/images/DecodedImage.h"
#include "framework/graphics/Result.h"

namespace gfx {

struct ImageDecoderPlugin {
  const char* name;
  bool (*sniff)(std::span<const std::uint8_t>);
  Result<DecodedImage> (*decode)(std::span<const std::uint8_t>);
};

class ImageDecoder {
 public:
  static std::span<const ImageDecoderPlugin> plugins();
  // The first plugin that knows the data; nullptr when none does.
  static const ImageDecoderPlugin* find(std::span<const std::uint8_t> data);
  static Result<DecodedImage> decode(std::span<const std::uint8_t> data);
};

}  // namespace gfx

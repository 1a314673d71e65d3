// The marker scan and the library decode behind it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "framework/graphics/images/JpegLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)gfx::JpegLoader::readSize(bytes);
  (void)gfx::JpegLoader::decode(bytes);
  return 0;
}

// Bitmaps with and without the file header, every depth and both run-length kinds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "framework/graphics/images/BmpLoader.h"
#include "framework/graphics/images/DibHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)gfx::DibHeader::check(bytes);
  auto decoded = gfx::BmpLoader::decode(bytes);
  if (decoded.ok()) {
    // Touch every pixel so a short buffer would show.
    const gfx::Surface& s = decoded.value().pixels;
    volatile gfx::Pixel sum = 0;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) sum = sum + s.row(y)[x];
  }
  return 0;
}

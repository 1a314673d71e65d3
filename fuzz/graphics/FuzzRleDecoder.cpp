// The run-length decoder on its own: the first bytes choose the depth and the picture size,
// the rest is the compressed data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "framework/graphics/images/RleDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int bits = (data[0] & 1) ? 4 : 8;
  const int width = 1 + data[1] % 64;
  const int height = 1 + data[2] % 64;
  std::array<gfx::Pixel, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = gfx::Pixel(i * 0x010101u);
  gfx::Surface out = gfx::Surface::create(width, height);
  (void)gfx::RleDecoder::decode(std::span<const std::uint8_t>(data + 3, size - 3), bits, colours, out);
  return 0;
}

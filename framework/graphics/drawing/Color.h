// Colours and the pixel format of every surface.
//
// Surfaces hold 32-bit pixels 0x00RRGGBB (the top byte is not used and raster operations may
// leave anything in it), which is what the screen texture takes without conversion. The
// framework's colour values keep the system's own order instead: red in the low byte, then
// green, then blue; the helpers below convert between the two.
#pragma once

#include <cstdint>

namespace gfx {

using Pixel = std::uint32_t;

inline constexpr Pixel kRgbMask = 0x00FFFFFFu;

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr Pixel makePixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (Pixel(r) << 16) | (Pixel(g) << 8) | Pixel(b);
}
constexpr Pixel makePixel(Rgb c) { return makePixel(c.red, c.green, c.blue); }
constexpr std::uint8_t pixelRed(Pixel p) { return std::uint8_t(p >> 16); }
constexpr std::uint8_t pixelGreen(Pixel p) { return std::uint8_t(p >> 8); }
constexpr std::uint8_t pixelBlue(Pixel p) { return std::uint8_t(p); }
constexpr Rgb pixelToRgb(Pixel p) { return {pixelRed(p), pixelGreen(p), pixelBlue(p)}; }

// A framework colour value (red low) to a pixel, and back.
constexpr Pixel pixelFromColorRef(std::int32_t colorRef) {
  const auto c = std::uint32_t(colorRef);
  return makePixel(std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16));
}
constexpr std::int32_t colorRefFromPixel(Pixel p) {
  return std::int32_t(Pixel(pixelRed(p)) | (Pixel(pixelGreen(p)) << 8) |
                      (Pixel(pixelBlue(p)) << 16));
}

// Blends `color` over `dst` with coverage 0..255; exact at both ends.
inline Pixel blendPixel(Pixel dst, Pixel color, unsigned coverage) {
  if (coverage >= 255) return color & kRgbMask;
  if (coverage == 0) return dst;
  const unsigned inv = 255 - coverage;
  // Two channels at a time: red and blue share one multiply, green the other.
  const std::uint32_t rb = ((color & 0xFF00FFu) * coverage + (dst & 0xFF00FFu) * inv + 0x800080u);
  const std::uint32_t g = ((color & 0x00FF00u) * coverage + (dst & 0x00FF00u) * inv + 0x008000u);
  const std::uint32_t rb2 = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  const std::uint32_t g2 = ((g + ((g >> 8) & 0x00FF00u)) >> 8) & 0x00FF00u;
  return rb2 | g2;
}

}  // namespace gfx

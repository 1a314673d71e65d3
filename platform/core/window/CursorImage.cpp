/*
 * Checks a Windows-style cursor and converts it for the two ways a backend can show it: bit planes
 * for a two-colour system cursor, or ARGB pixels for a colour one. masked() and the conversions
 * index andMask and colour without bounds checks, so validate() must pass first. isMonochrome()
 * tells which conversion keeps every pixel.
 */
#include "platform/core/window/CursorImage.h"

#include <string>

namespace platform {
namespace {

constexpr std::uint32_t kRgbMask = 0x00FFFFFF;
constexpr int kLargestCursor = 256;

}  // namespace

Status CursorImage::validate() const {
  // The 256 limit also keeps width*height and maskStride()*height at most 65536, so the int
  // products below cannot overflow.
  if (width <= 0 || height <= 0 || width > kLargestCursor || height > kLargestCursor) {
    return Error{"cursor size " + std::to_string(width) + "x" + std::to_string(height) +
                 " is not between 1 and " + std::to_string(kLargestCursor)};
  }
  if (hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) {
    return Error{"cursor hot spot " + std::to_string(hotX) + "," + std::to_string(hotY) +
                 " lies outside the cursor"};
  }
  // Example: width 20 gives a stride of 3 bytes, so a 20x20 cursor needs 60 mask bytes.
  if (andMask.size() != static_cast<std::size_t>(maskStride() * height)) {
    return Error{"cursor mask holds " + std::to_string(andMask.size()) + " bytes, expected " +
                 std::to_string(maskStride() * height)};
  }
  if (colour.size() != static_cast<std::size_t>(width * height)) {
    return Error{"cursor colour plane holds " + std::to_string(colour.size()) + " pixels, expected " +
                 std::to_string(width * height)};
  }
  return {};
}

bool CursorImage::masked(int x, int y) const {
  // x/8 picks the byte within the row and 7 - x%8 the bit, most significant first: x 10 reads bit
  // 5 of byte 1.
  return (andMask[static_cast<std::size_t>(y * maskStride() + x / 8)] >> (7 - x % 8)) & 1;
}

bool CursorImage::isMonochrome() const {
  for (std::uint32_t pixel : colour) {
    const std::uint32_t rgb = pixel & kRgbMask;
    // Bits above the RGB mask are ignored; only an RGB of all zeros or all ones passes.
    if (rgb != 0 && rgb != kRgbMask) return false;
  }
  return true;
}

void CursorImage::toMonochromePlanes(std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& mask) const {
  const int stride = (width + 7) / 8;
  data.assign(static_cast<std::size_t>(stride * height), 0);
  mask.assign(data.size(), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool andBit = masked(x, y);
      // Any non-zero RGB counts as white here, so the planes are exact only when isMonochrome()
      // holds.
      const bool white = (colour[static_cast<std::size_t>(y * width + x)] & kRgbMask) != 0;
      // Windows (AND, XOR) to SDL (data, mask): black 0,0 -> 1,1; white 0,1 -> 0,1;
      // transparent 1,0 -> 0,0; inverted 1,1 -> 1,0.
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      const std::size_t at = static_cast<std::size_t>(y * stride + x / 8);
      if (andBit == white) data[at] |= bit;
      if (!andBit) mask[at] |= bit;
    }
  }
}

std::vector<std::uint32_t> CursorImage::toArgb() const {
  std::vector<std::uint32_t> argb(colour.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * width + x);
      const std::uint32_t rgb = colour[at] & kRgbMask;
      if (!masked(x, y)) {
        argb[at] = 0xFF000000u | rgb;
      } else {
        // Under the mask, a zero colour lets the screen show through with alpha 0; any other
        // colour becomes 0xFF000000.
        argb[at] = rgb == 0 ? 0u : 0xFF000000u;
      }
    }
  }
  return argb;
}

}  // namespace platform

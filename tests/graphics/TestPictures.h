// Pictures and files made by the tests: bitmaps built byte by byte, JPEGs encoded with the
// library, and a recognisable pattern to push through transitions and copies.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Surface.h"

namespace gfx::test {

struct BmpSpec {
  int width = 0;
  int height = 0;           // as stored: negative for top-down
  int bitsPerPixel = 8;
  std::uint32_t compression = 0;
  std::vector<Rgb> colours;
  std::uint32_t coloursUsed = 0;
  std::vector<std::uint8_t> bits;  // exactly as stored after the headers
  bool fileHeader = true;
};

std::vector<std::uint8_t> makeBmp(const BmpSpec& spec);

// Rows of pixel values (top row first) packed as a bottom-up bitmap stores them, with padding:
// indexes for 1, 4 and 8 bits per pixel, 0xRRGGBB for 24.
std::vector<std::uint8_t> packRows(const std::vector<std::vector<std::uint32_t>>& rows, int bitsPerPixel);

std::vector<std::uint8_t> makeJpeg(const Surface& picture, int quality, bool progressive = false);

// A picture with a gradient, a frame and a diagonal, different for each `seed`.
Surface makePattern(int width, int height, int seed);

void writeLe16(std::vector<std::uint8_t>& out, std::uint16_t v);
void writeLe32(std::vector<std::uint8_t>& out, std::uint32_t v);

}  // namespace gfx::test

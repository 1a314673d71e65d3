// Writing pictures in the files the program reads: device-independent bitmaps of 24 bits, or of
// 8 bits with a colour table when the picture has no more than 256 colours; run-length
// compressed 8-bit bitmaps (".rle"), reduced to 256 colours when they have more; and JPEG
// files. The same pixels always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/drawing/Surface.h"

namespace bitmapfile {

// The colours of a picture reduced to at most 256, and each pixel's index into them.
struct Indexed {
  std::vector<gfx::Pixel> colours;
  std::vector<std::uint8_t> indices;  // row by row, top row first
};

// Exact when the picture has 256 colours or fewer (the colours in ascending order); otherwise a
// median cut of the colour histogram, each pixel taking the nearest colour.
Indexed reduceColours(const gfx::Surface& picture);

// A ".bmp" or ".dib": 8 bits per pixel when the picture has 256 colours or fewer, else 24.
std::string writeBmp(const gfx::Surface& picture);
std::string writeBmp24(const gfx::Surface& picture);
// A ".rle": 8 bits per pixel, run-length compressed.
std::string writeRle8(const gfx::Surface& picture);
// A ".jpg" at the given quality, baseline, no progressive scans.
std::string writeJpeg(const gfx::Surface& picture, int quality = 90);

}  // namespace bitmapfile

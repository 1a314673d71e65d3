// What an image decoder gives back: the picture as 32-bit pixels, top row first, and what the
// file said about its colours.
#pragma once

#include <string>
#include <vector>

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Surface.h"

namespace gfx {

struct DecodedImage {
  Surface pixels;
  // The colour table of a bitmap with one (1, 4 or 8 bits per pixel); empty otherwise.
  std::vector<Rgb> colourTable;
  int bitsPerPixel = 24;
  // The number of colours the file declares: its colours-used field, else 2, 16 or 256 by depth,
  // else 0.
  int colourCount = 0;
  // A problem met part way (a damaged run-length bitmap): the pixels hold what decoded before
  // it, and the rest keeps the background. Empty when the whole picture decoded.
  std::string warning;

  int width() const { return pixels.width(); }
  int height() const { return pixels.height(); }
};

}  // namespace gfx

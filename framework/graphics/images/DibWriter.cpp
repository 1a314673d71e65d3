/*
 * Builds bitmaps in the header, table and rows layout, with no file header. make lays out a
 * zero-filled buffer and writes only the header fields it sets. encode24 gets its buffer from make
 * and then fills the rows, bottom row first, in blue, green, red order.
 */
#include "framework/graphics/images/DibWriter.h"

#include <string>

namespace gfx {

namespace {

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

}  // namespace

Result<std::vector<std::uint8_t>> DibWriter::make(int width, int height, int bitsPerPixel,
                                                  int colourCount) {
  if (bitsPerPixel != 8 && bitsPerPixel != 24)
    return makeError("Unsupported bits per pixel: " + std::to_string(bitsPerPixel));
  if (!Surface::isAcceptableSize(width, height))
    return makeError("bitmap size " + std::to_string(width) + " by " + std::to_string(height) + " is not acceptable");
  // An out-of-range count quietly becomes 256 instead of giving an error; at 24 bits the table is
  // dropped.
  if (bitsPerPixel == 8 && (colourCount < 2 || colourCount > 256)) colourCount = 256;
  if (bitsPerPixel == 24) colourCount = 0;
  const std::size_t bytesPerPixel = std::size_t(bitsPerPixel / 8);
  // The width is rounded up to a multiple of four pixels before multiplying: width 5, height 2 at
  // 8 bits gives 8 * 2 * 1 = 16 bytes of rows.
  const std::size_t rows = std::size_t((width + 3) & ~3) * std::size_t(height) * bytesPerPixel;
  std::vector<std::uint8_t> out(40 + std::size_t(colourCount) * 4 + rows, 0);
  put32(out, 0, 40);
  put32(out, 4, std::uint32_t(width));
  put32(out, 8, std::uint32_t(height));
  out[12] = 1;  // planes
  out[14] = std::uint8_t(bitsPerPixel);
  put32(out, 32, std::uint32_t(colourCount));  // colours used
  put32(out, 36, std::uint32_t(colourCount));  // colours important
  // Only the last table entry is set; every earlier entry stays zero.
  if (colourCount > 0) put32(out, 40 + std::size_t(colourCount - 1) * 4, 0x00FFFFFF);
  return out;
}

Result<std::vector<std::uint8_t>> DibWriter::encode24(const Surface& pixels) {
  auto made = make(pixels.width(), pixels.height(), 24);
  if (!made) return made;
  std::vector<std::uint8_t>& out = made.value();
  // Three bytes a pixel, rounded up to a 32-bit word: width 5 gives 15 bytes, then 16.
  const std::size_t stride = (std::size_t(pixels.width()) * 3 + 3) & ~std::size_t(3);
  for (int y = 0; y < pixels.height(); ++y) {
    // Surface row y goes to stored row height - 1 - y, because the positive height written in the
    // header means the rows are stored bottom up.
    std::uint8_t* o = out.data() + 40 + std::size_t(pixels.height() - 1 - y) * stride;
    const Pixel* row = pixels.row(y);
    for (int x = 0; x < pixels.width(); ++x) {
      *o++ = pixelBlue(row[x]);
      *o++ = pixelGreen(row[x]);
      *o++ = pixelRed(row[x]);
    }
  }
  return made;
}

}  // namespace gfx

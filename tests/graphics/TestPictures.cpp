/*
 * Makes test inputs: BMP files assembled field by field in little-endian order from a BmpSpec,
 * pixel rows packed bottom-up with row padding, JPEGs compressed by libjpeg into memory, and a
 * gradient pattern surface. makeBmp writes an optional 14-byte file header, the 40-byte info
 * header, the palette and then the spec's bits exactly as given, so tests can build both valid and
 * damaged files.
 */
#include "tests/graphics/TestPictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace gfx::test {

// Low byte first, as the BMP headers store their fields.
void writeLe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}

void writeLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

std::vector<std::uint8_t> makeBmp(const BmpSpec& spec) {
  std::vector<std::uint8_t> info;
  writeLe32(info, 40);
  writeLe32(info, std::uint32_t(spec.width));
  // The height is cast as given, so a negative height for a top-down bitmap is stored in its
  // two's-complement form.
  writeLe32(info, std::uint32_t(spec.height));
  writeLe16(info, 1);
  writeLe16(info, std::uint16_t(spec.bitsPerPixel));
  writeLe32(info, spec.compression);
  // The image size field is the byte count of the bits as given, whether or not it matches the
  // width and height.
  writeLe32(info, std::uint32_t(spec.bits.size()));
  writeLe32(info, 2835);
  writeLe32(info, 2835);
  writeLe32(info, spec.coloursUsed);
  writeLe32(info, 0);
  // Each palette entry is four bytes: blue, green, red, then zero.
  for (const Rgb& c : spec.colours) {
    info.push_back(c.blue);
    info.push_back(c.green);
    info.push_back(c.red);
    info.push_back(0);
  }
  std::vector<std::uint8_t> out;
  if (spec.fileHeader) {
    out.push_back('B');
    out.push_back('M');
    // Both the file size and the offset of the bits count the 14 header bytes plus the info header
    // and palette; with 256 colours the offset is 14 + 40 + 1024 = 1078.
    writeLe32(out, std::uint32_t(14 + info.size() + spec.bits.size()));
    writeLe32(out, 0);
    writeLe32(out, std::uint32_t(14 + info.size()));
  }
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), spec.bits.begin(), spec.bits.end());
  return out;
}

std::vector<std::uint8_t> packRows(const std::vector<std::vector<std::uint32_t>>& rows,
                                   int bitsPerPixel) {
  std::vector<std::uint8_t> out;
  // Rows are walked from the last to the first, so the top row given ends up last, as a bottom-up
  // bitmap stores it.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    std::vector<std::uint8_t> row;
    std::uint32_t acc = 0;
    int accBits = 0;
    for (const std::uint32_t v : *it) {
      // A 24-bit value 0xRRGGBB is written low byte first: blue, green, red.
      if (bitsPerPixel == 24) {
        row.push_back(std::uint8_t(v));
        row.push_back(std::uint8_t(v >> 8));
        row.push_back(std::uint8_t(v >> 16));
        continue;
      }
      // Smaller values fill a byte from its high bits; at 4 bits the values 1 then 2 give 0x12.
      // Only sizes that divide 8 ever reach exactly 8 bits.
      acc = (acc << bitsPerPixel) | v;
      accBits += bitsPerPixel;
      if (accBits == 8) {
        row.push_back(std::uint8_t(acc));
        acc = 0;
        accBits = 0;
      }
    }
    // A part-filled byte is shifted to its top: at 1 bit the values 1, 0, 1 give 0b101 shifted by
    // 5, 0xA0.
    if (accBits > 0) row.push_back(std::uint8_t(acc << (8 - accBits)));
    while (row.size() % 4) row.push_back(0);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

std::vector<std::uint8_t> makeJpeg(const Surface& picture, int quality, bool progressive) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and grows it as needed; it is copied into the vector and
  // released with std::free at the end.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(picture.width());
  info.image_height = JDIMENSION(picture.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  // One RGB row is reused for every scanline, written top row first.
  std::vector<std::uint8_t> row(std::size_t(picture.width()) * 3);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const Pixel p = picture.pixel(x, y);
      row[std::size_t(x) * 3] = pixelRed(p);
      row[std::size_t(x) * 3 + 1] = pixelGreen(p);
      row[std::size_t(x) * 3 + 2] = pixelBlue(p);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

Surface makePattern(int width, int height, int seed) {
  Surface s = Surface::create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      s.setPixel(x, y, makePixel(std::uint8_t((x * 255) / std::max(1, width - 1)),
                                 std::uint8_t((y * 255) / std::max(1, height - 1)),
                                 std::uint8_t(seed * 80)));
  // Odd seeds get a white frame and even ones black, so neighbouring seeds differ at every frame
  // pixel.
  const Pixel frame = seed % 2 ? makePixel(255, 255, 255) : makePixel(0, 0, 0);
  s.fillRect({0, 0, width, 2}, frame);
  s.fillRect({0, height - 2, width, 2}, frame);
  s.fillRect({0, 0, 2, height}, frame);
  s.fillRect({width - 2, 0, 2, height}, frame);
  s.drawLine({0, 0}, {width, height}, frame, 1);
  // Drops the dirty rectangles the drawing above left, so a pattern starts with none.
  s.takeDirtyRects();
  return s;
}

}  // namespace gfx::test

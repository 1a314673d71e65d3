/*
 * Reads PNG data through libpng's simplified API and writes surfaces through the platform PNG
 * writer. decode reads the header first and refuses sizes Surface will not take before allocating
 * anything. It then decodes straight into the surface's rows and clears the alpha byte of every
 * pixel. read loads a whole file and prefixes any error with the path. encode and write pass the
 * surface rows on with a byte stride.
 */
#include "framework/graphics/images/PngFile.h"

#include "platform/core/files/PngWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gfx {

bool PngFile::sniff(std::span<const std::uint8_t> data) {
  // The eight bytes are the standard PNG signature; data shorter than eight bytes is never a
  // match.
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return data.size() >= 8 && std::memcmp(data.data(), kSignature, 8) == 0;
}

Result<DecodedImage> PngFile::decode(std::span<const std::uint8_t> data) {
  png_image image;
  // The simplified API requires a zeroed png_image with its version set before begin_read.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
    return makeError(std::string("PNG unreadable: ") + image.message);
  // The size comes from the header alone, so an oversized picture is refused before any pixel
  // memory is requested.
  if (!Surface::isAcceptableSize(image.width, image.height)) {
    png_image_free(&image);
    return makeError("PNG size " + std::to_string(image.width) + " by " +
                     std::to_string(image.height) + " is not acceptable");
  }
  // Blue, green, red, alpha bytes: a little-endian 0xAARRGGBB, our pixel with alpha on top.
  image.format = PNG_FORMAT_BGRA;
  DecodedImage out;
  out.pixels = Surface::create(int(image.width), int(image.height));
  if (out.pixels.isNull()) {
    png_image_free(&image);
    return makeError("PNG too large to hold");
  }
  // libpng's row stride counts components, which are bytes in this 8-bit format. The pitch in
  // pixels is therefore multiplied by the pixel size: a pitch of 100 pixels gives 400.
  if (!png_image_finish_read(&image, nullptr, out.pixels.row(0),
                             png_int_32(out.pixels.pitch() * sizeof(Pixel)), nullptr))
    return makeError(std::string("PNG damaged: ") + image.message);
  for (int y = 0; y < out.height(); ++y) {
    Pixel* row = out.pixels.row(y);
    // Clearing the alpha byte leaves every pixel opaque, which is why 24 bits per pixel is
    // reported.
    for (int x = 0; x < out.width(); ++x) row[x] &= kRgbMask;
  }
  out.bitsPerPixel = 24;
  return out;
}

Result<DecodedImage> PngFile::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return makeError("cannot open " + path);
  // The whole file is read into memory before decoding.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto decoded = decode(bytes);
  if (!decoded) return makeError(path + ": " + decoded.error());
  return decoded;
}

Result<std::vector<std::uint8_t>> PngFile::encode(const Surface& surface) {
  if (surface.isNull()) return makeError("no picture to write");
  // The stride is the pitch in pixels times 4 bytes a pixel.
  return platform::encodePng(surface.row(0), surface.width(), surface.height(), surface.pitch() * 4);
}

Status PngFile::write(const std::string& path, const Surface& surface) {
  if (surface.isNull()) return makeError("cannot write " + path + ": no picture to write");
  return platform::writePng(path, surface.row(0), surface.width(), surface.height(), surface.pitch() * 4);
}

}  // namespace gfx

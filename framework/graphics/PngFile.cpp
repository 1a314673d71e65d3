/*
 * Reads and writes PNG through libpng's simplified API, between byte buffers and 0x00RRGGBB
 * surfaces. Decoding has libpng write BGRA straight into the surface's rows and then clears the
 * alpha byte. Encoding first packs the pixels as RGB bytes. write builds on encode and replaces
 * the target only once the new bytes are on disk, and read wraps decode with the path in its
 * errors.
 */
#include "framework/graphics/PngFile.h"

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
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Compares only the first eight bytes with the fixed signature; shorter data never matches.
  return data.size() >= 8 && std::memcmp(data.data(), kSignature, 8) == 0;
}

Result<DecodedImage> PngFile::decode(std::span<const std::uint8_t> data) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
    return makeError(std::string("PNG unreadable: ") + image.message);
  // Only the header has been read at this point, so the size is checked before any pixels are
  // allocated. A refused size frees libpng's state.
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
  // The stride is the surface's pitch in pixels times four bytes, so rows land correctly even when
  // the pitch is wider than the picture.
  if (!png_image_finish_read(&image, nullptr, out.pixels.row(0),
                             png_int_32(out.pixels.pitch() * sizeof(Pixel)), nullptr))
    return makeError(std::string("PNG damaged: ") + image.message);
  for (int y = 0; y < out.height(); ++y) {
    Pixel* row = out.pixels.row(y);
    // Clears the alpha that libpng wrote into the top byte, which surfaces leave unused.
    // Transparency is dropped and the image is reported as 24-bit.
    for (int x = 0; x < out.width(); ++x) row[x] &= kRgbMask;
  }
  out.bitsPerPixel = 24;
  return out;
}

Result<DecodedImage> PngFile::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return makeError("cannot open " + path);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto decoded = decode(bytes);
  if (!decoded) return makeError(path + ": " + decoded.error().message);
  return decoded;
}

Result<std::vector<std::uint8_t>> PngFile::encode(const Surface& surface) {
  if (surface.isNull()) return makeError("no picture to write");
  // Width 3 by height 2 gives 18 bytes, three per pixel, with rows packed and no padding. This
  // matches the row stride of 0 passed below.
  std::vector<std::uint8_t> rgb(std::size_t(surface.width()) * std::size_t(surface.height()) * 3);
  std::uint8_t* o = rgb.data();
  for (int y = 0; y < surface.height(); ++y) {
    const Pixel* row = surface.row(y);
    for (int x = 0; x < surface.width(); ++x) {
      *o++ = pixelRed(row[x]);
      *o++ = pixelGreen(row[x]);
      *o++ = pixelBlue(row[x]);
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(surface.width());
  image.height = png_uint_32(surface.height());
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call only measures. The buffer is then sized to that figure and shrunk to what the
  // second call reports.
  if (!png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr))
    return makeError(std::string("PNG encoding failed: ") + image.message);
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr))
    return makeError(std::string("PNG encoding failed: ") + image.message);
  out.resize(size);
  return out;
}

Status PngFile::write(const std::string& path, const Surface& surface) {
  auto bytes = encode(surface);
  if (!bytes) return bytes.error();
  // A new file beside the target, flushed, then renamed over it: a crash never leaves half a
  // picture under the real name.
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return makeError("cannot create " + temp + ": " + std::strerror(errno));
  // mkstemp makes the file private; a picture is for everyone to read.
  ::fchmod(fd, 0644);
  const auto& data = bytes.value();
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    // An interrupted write is retried, and a partial write continues from `done`.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string reason = std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return makeError("cannot write " + path + ": " + reason);
    }
    done += std::size_t(n);
  }
  // fsync runs before the rename so the renamed file holds the whole picture. On any failure the
  // temporary file is removed and the target is left as it was.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(temp.c_str());
    return makeError("cannot write " + path + ": " + std::strerror(errno));
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlink(temp.c_str());
    return makeError("cannot write " + path + ": " + reason);
  }
  return {};
}

}  // namespace gfx

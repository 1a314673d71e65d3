#include "framework/graphics/images/JpegLoader.h"

#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace gfx {

namespace {

constexpr const char* kInvalid = "Invalid JPEG file";

// libjpeg reports fatal errors by calling error_exit, which must not return: it jumps back
// to the setjmp of the call in progress. No object with a destructor lives between the two.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onFatalError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Damaged data gives warnings and then grey pixels; the picture is still shown, so warnings
// are not printed.
void onMessage(j_common_ptr, int) {}

struct Decoder {
  jpeg_decompress_struct info;
  ErrorManager err;
};

bool create(Decoder& d) {
  if (setjmp(d.err.jump)) return false;
  jpeg_create_decompress(&d.info);
  return true;
}

// Each step runs under its own setjmp so that failures come back as false with the message.
bool readHeader(Decoder& d, const std::uint8_t* data, std::size_t size) {
  if (setjmp(d.err.jump)) return false;
  jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) {
    std::snprintf(d.err.message, sizeof d.err.message, "%s", "no picture in the JPEG data");
    return false;
  }
  return true;
}

bool decodeRows(Decoder& d, Pixel* pixels, int pitch) {
  if (setjmp(d.err.jump)) return false;
  // The extended colour space writes blue, green, red and a filler byte: a little-endian
  // 0xXXRRGGBB, our pixel, so rows are decoded straight into the surface.
  d.info.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&d.info);
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels + std::ptrdiff_t(d.info.output_scanline) * pitch);
    jpeg_read_scanlines(&d.info, &row, 1);
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

}  // namespace

bool JpegLoader::sniff(std::span<const std::uint8_t> data) {
  return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

Result<ImageSize> JpegLoader::readSize(std::span<const std::uint8_t> data) {
  if (data.size() < 2 || data[0] != 0xFF || data[1] != 0xD8) return makeError(kInvalid);
  const auto byteAt = [&](std::size_t i) -> int { return i < data.size() ? data[i] : -1; };
  std::size_t at = 2;
  for (;;) {
    while (at < data.size() && data[at] != 0xFF) ++at;
    const int marker = byteAt(at + 1);
    if (marker < 0) return makeError(kInvalid);
    switch (marker) {
      case 0xC0: {
        if (at + 8 >= data.size()) return makeError(kInvalid);
        const int height = (data[at + 5] << 8) | data[at + 6];
        const int width = (data[at + 7] << 8) | data[at + 8];
        return ImageSize{width, height};
      }
      case 0xC4: case 0xDB: case 0xDD: case 0xE0: case 0xFE: {
        if (at + 3 >= data.size()) return makeError(kInvalid);
        at += std::size_t((data[at + 2] << 8) | data[at + 3]) + 2;
        break;
      }
      default:
        at += 2;
        break;
    }
  }
}

Result<DecodedImage> JpegLoader::decode(std::span<const std::uint8_t> data) {
  auto size = readSize(data);
  if (!size) return Error{size.error()};
  const ImageSize wanted = size.value();
  if (!Surface::isAcceptableSize(wanted.width, wanted.height))
    return makeError("JPEG size " + std::to_string(wanted.width) + " by " +
                     std::to_string(wanted.height) + " is not acceptable");

  Decoder d{};
  d.info.err = jpeg_std_error(&d.err.base);
  d.err.base.error_exit = onFatalError;
  d.err.base.emit_message = onMessage;
  if (!create(d)) return makeError(std::string("JPEG decoder unavailable: ") + d.err.message);
  DecodedImage image;
  bool ok = readHeader(d, data.data(), data.size());
  if (ok && (d.info.progressive_mode || int(d.info.image_width) != wanted.width ||
             int(d.info.image_height) != wanted.height)) {
    // The decoder found another frame than the one the scan took the size from.
    std::snprintf(d.err.message, sizeof d.err.message, "%s", kInvalid);
    ok = false;
  }
  if (ok) {
    image.pixels = Surface::create(wanted.width, wanted.height);
    ok = !image.pixels.isNull() && decodeRows(d, image.pixels.row(0), image.pixels.pitch());
  }
  jpeg_destroy_decompress(&d.info);
  if (!ok) return makeError(std::string("JPEG decoding failed: ") + d.err.message);
  for (int y = 0; y < image.height(); ++y) {
    Pixel* row = image.pixels.row(y);
    for (int x = 0; x < image.width(); ++x) row[x] &= kRgbMask;
  }
  image.bitsPerPixel = 24;
  return image;
}

}  // namespace gfx

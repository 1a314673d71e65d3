/*
 * Converts XRGB pixels into the bytes of an 8-bit RGB PNG in memory with libpng, and writePng
 * hands those bytes to writeFileSafely. encodePng repacks the rows into one packed RGB buffer plus
 * a table of row pointers. encode then drives libpng with a write callback that appends into a
 * PngOutput vector. Any error is reported with the target path in front.
 */
#include "platform/core/files/PngWriter.h"

#include "platform/core/files/SafeFileWriter.h"

#include <png.h>

#include <csetjmp>
#include <string>
#include <vector>

namespace platform {
namespace {

// Holds the encoded stream; libpng reaches it through the io pointer that png_set_write_fn sets.
struct PngOutput {
  std::vector<std::uint8_t> bytes;
};

// libpng's write callback may run many times, each with the next chunk, so chunks are appended in
// order.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  output->bytes.insert(output->bytes.end(), data, data + length);
}

// The output stays in memory, so libpng's flush requests need no action.
void flushNothing(png_structp) {}

// Encodes into memory; libpng reports errors by longjmp, so nothing with a destructor may be
// created between setjmp and the end of encoding.
bool encode(PngOutput& output, const std::vector<png_bytep>& rows, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // A libpng error jumps back here with setjmp returning nonzero, and both structs are freed
  // before failure is reported.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &output, appendBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Result<std::vector<std::uint8_t>> encodePng(const std::uint32_t* pixels, int width, int height, int pitchBytes) {
  // The pitch must cover width pixels at 4 bytes each: a width of 100 needs a pitchBytes of at
  // least 400.
  if (!pixels || width <= 0 || height <= 0 || pitchBytes < width * 4) return Error{"no picture to write"};
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // Rows are stepped in bytes, not pixels, because the pitch may include padding after the last
    // pixel.
    const auto* source = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                                                static_cast<std::ptrdiff_t>(y) * pitchBytes);
    std::uint8_t* row = &rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3];
    for (int x = 0; x < width; ++x) {
      // Bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue, and the top byte is dropped:
      // 0x00FF8000 becomes 255, 128, 0.
      row[x * 3] = static_cast<std::uint8_t>(source[x] >> 16);
      row[x * 3 + 1] = static_cast<std::uint8_t>(source[x] >> 8);
      row[x * 3 + 2] = static_cast<std::uint8_t>(source[x]);
    }
    // These pointers point into rgb, which stays alive until encode has finished.
    rows[static_cast<std::size_t>(y)] = row;
  }
  PngOutput output;
  if (!encode(output, rows, width, height)) return Error{"PNG encoding failed"};
  return std::move(output.bytes);
}

Status writePng(const std::string& path, const std::uint32_t* pixels, int width, int height, int pitchBytes) {
  auto bytes = encodePng(pixels, width, height, pitchBytes);
  if (!bytes) return Error{"cannot write " + path + ": " + bytes.error()};
  const std::string_view data(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  return writeFileSafely(path, data);
}

}  // namespace platform

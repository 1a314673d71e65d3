// The headers of a device-independent bitmap, with or without the 14-byte file header ("BM"):
// the information header (40 bytes, or the longer ones later systems write), the colour table
// and where the pixel bits lie. Every offset is checked against the data before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "framework/graphics/Result.h"

namespace gfx {

struct DibHeader {
  enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };
  // The most pixels a bitmap may declare, far above any picture this program shows (its screens
  // are 640 by 480): 4096 by 4096, 64 MB once decoded.
  static constexpr std::int64_t kMostPixels = std::int64_t(4096) * 4096;

  // The quick check made when a bitmap becomes an image value, in the order the messages go.
  enum class Check { ok, tooSmall, headerNotFound };
  static Check check(std::span<const std::uint8_t> data);

  // The full reading used to decode: every field the decoder needs, checked.
  static Result<DibHeader> parse(std::span<const std::uint8_t> data);

  bool hasFileHeader = false;
  std::size_t infoOffset = 0;   // 14 with the file header, else 0
  std::uint32_t infoSize = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;      // always positive; see topDown
  bool topDown = false;         // a negative height in the file: rows top first
  std::uint16_t bitsPerPixel = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t sizeImage = 0;
  std::uint32_t coloursUsed = 0;
  int colourCount = 0;          // coloursUsed, else 2, 16 or 256 by depth, else 0
  std::size_t colourTableOffset = 0;
  int colourTableEntries = 0;   // entries actually read: colourCount, at most 256
  std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;  // 16 and 32 bits per pixel
  std::size_t bitsOffset = 0;

  // Bytes in one stored row of an uncompressed bitmap: a whole number of 32-bit words.
  std::size_t rowBytes() const {
    return ((std::size_t(width) * bitsPerPixel + 31) / 32) * 4;
  }
};

}  // namespace gfx

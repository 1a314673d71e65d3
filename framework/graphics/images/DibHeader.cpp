/*
 * Reads the headers of a device-independent bitmap from raw bytes. check is the cheap recognition
 * test: a "BM" word at the start, or a first little-endian word equal to the 40-byte header size.
 * parse repeats that detection and then reads the information header fields. It refuses sizes,
 * depths and compression pairs the decoder cannot handle, fills default masks and colour counts,
 * and works out where the colour table and the pixel bits begin.
 */
#include "framework/graphics/images/DibHeader.h"

#include <string>

#include "framework/graphics/drawing/Surface.h"

namespace gfx {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint16_t kFileMagic = 19778;  // "BM" read as a little-endian word

// Little-endian reads with no bounds test of their own; the caller must already know that at + 1,
// or at + 3, lies inside the data.
std::uint16_t u16(std::span<const std::uint8_t> d, std::size_t at) {
  return std::uint16_t(d[at] | (d[at + 1] << 8));
}
std::uint32_t u32(std::span<const std::uint8_t> d, std::size_t at) {
  return std::uint32_t(d[at]) | (std::uint32_t(d[at + 1]) << 8) |
         (std::uint32_t(d[at + 2]) << 16) | (std::uint32_t(d[at + 3]) << 24);
}

}  // namespace

DibHeader::Check DibHeader::check(std::span<const std::uint8_t> data) {
  // The 14-byte minimum is tested before either header form, so data shorter than that reports
  // tooSmall, not headerNotFound.
  if (data.size() < kFileHeaderSize) return Check::tooSmall;
  if (u16(data, 0) == kFileMagic) return Check::ok;
  if (data.size() >= 4 && u32(data, 0) == kInfoHeaderSize) return Check::ok;
  return Check::headerNotFound;
}

Result<DibHeader> DibHeader::parse(std::span<const std::uint8_t> data) {
  DibHeader h;
  if (data.size() < kFileHeaderSize) return makeError("bitmap too small: " + std::to_string(data.size()) + " bytes");
  // Data whose first two bytes are "BM" is always read as having the file header; otherwise the
  // information header starts at offset 0.
  h.hasFileHeader = u16(data, 0) == kFileMagic;
  h.infoOffset = h.hasFileHeader ? kFileHeaderSize : 0;
  if (data.size() < h.infoOffset + kInfoHeaderSize)
    return makeError("bitmap header truncated");
  h.infoSize = u32(data, h.infoOffset);
  // Without the file header the data must begin with the 40-byte header; a file may carry the
  // longer headers of later systems, whose first 40 bytes read the same.
  if (h.hasFileHeader ? (h.infoSize < kInfoHeaderSize || h.infoSize > 1024)
                      : h.infoSize != kInfoHeaderSize)
    return makeError("bitmap information header not found (size " + std::to_string(h.infoSize) + ")");
  // The whole declared header must be present, even the part past 40 bytes that is never read,
  // because the colour table or masks are found after it.
  if (data.size() < h.infoOffset + h.infoSize) return makeError("bitmap header truncated");

  const std::size_t at = h.infoOffset;
  // Both sizes are read as signed values, and a negative height marks rows stored top first: -480
  // gives topDown with height 480. INT32_MIN is refused because negating it would overflow.
  const auto width = std::int32_t(u32(data, at + 4));
  const auto height = std::int32_t(u32(data, at + 8));
  const std::uint16_t planes = u16(data, at + 12);
  h.bitsPerPixel = u16(data, at + 14);
  h.compression = u32(data, at + 16);
  h.sizeImage = u32(data, at + 20);
  h.coloursUsed = u32(data, at + 32);
  if (planes != 1) return makeError("bitmap has " + std::to_string(planes) + " planes");
  if (height == INT32_MIN || width <= 0 || height == 0)
    return makeError("bitmap size " + std::to_string(width) + " by " + std::to_string(height) + " is invalid");
  h.width = width;
  h.topDown = height < 0;
  h.height = height < 0 ? -height : height;
  // Besides the surface's own limit, the pixel count may not exceed kMostPixels; the product is
  // taken in 64 bits so that large sizes cannot wrap.
  if (!Surface::isAcceptableSize(h.width, h.height) || std::int64_t(h.width) * h.height > kMostPixels)
    return makeError("bitmap size " + std::to_string(h.width) + " by " + std::to_string(h.height) + " is too large");

  switch (h.bitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return makeError("unsupported bits per pixel: " + std::to_string(h.bitsPerPixel));
  }
  // The accepted pairs are: uncompressed at any listed depth, RLE8 only at 8 bits, RLE4 only at 4
  // bits, and bit fields only at 16 or 32 bits.
  const bool rleOk = (h.compression == kRle8 && h.bitsPerPixel == 8) ||
                     (h.compression == kRle4 && h.bitsPerPixel == 4);
  const bool fieldsOk = h.compression == kBitFields && (h.bitsPerPixel == 16 || h.bitsPerPixel == 32);
  if (h.compression != kRgb && !rleOk && !fieldsOk)
    return makeError("unsupported compression " + std::to_string(h.compression) + " at " +
                     std::to_string(h.bitsPerPixel) + " bits per pixel");
  // Run-length bitmaps are stored bottom up only.
  if (rleOk && h.topDown) return makeError("run-length bitmap stored top down");

  std::size_t tableAt = at + h.infoSize;
  if (h.compression == kBitFields) {
    // The three masks follow a 40-byte header; longer headers hold them at the same place.
    if (data.size() < at + 52) return makeError("bitmap colour masks truncated");
    h.redMask = u32(data, at + 40);
    h.greenMask = u32(data, at + 44);
    h.blueMask = u32(data, at + 48);
    // With a plain 40-byte header the masks sit where the colour table would start, so the table
    // moves on 12 bytes; longer headers already count them in infoSize.
    if (h.infoSize == kInfoHeaderSize) tableAt += 12;
  } else if (h.bitsPerPixel == 16) {
    // Uncompressed 16-bit pixels default to five bits a channel, and 32-bit pixels to eight bits
    // in the low three bytes.
    h.redMask = 0x7C00, h.greenMask = 0x03E0, h.blueMask = 0x001F;
  } else if (h.bitsPerPixel == 32) {
    h.redMask = 0xFF0000, h.greenMask = 0x00FF00, h.blueMask = 0x0000FF;
  }

  if (h.coloursUsed != 0) {
    // coloursUsed is unsigned; values above INT32_MAX are clamped so that colourCount stays a
    // positive int.
    h.colourCount = h.coloursUsed > 0x7FFFFFFF ? 0x7FFFFFFF : int(h.coloursUsed);
  } else if (h.bitsPerPixel <= 8) {
    h.colourCount = 1 << h.bitsPerPixel;
  }
  if (h.bitsPerPixel <= 8) {
    // A table longer than 256 entries would have nothing to index it; the rest is skipped.
    h.colourTableEntries = h.colourCount < 256 ? h.colourCount : 256;
    // For a paletted bitmap, a colours-used value above 2^20 is refused before the table size is
    // computed from it. For example, 300 passes: 256 entries are read, but all 1200 table bytes
    // must be present.
    if (h.coloursUsed > (std::uint32_t(1) << 20)) return makeError("bitmap colour table of " + std::to_string(h.coloursUsed) + " entries is invalid");
  }
  h.colourTableOffset = tableAt;
  std::size_t afterTable = tableAt;
  if (h.bitsPerPixel <= 8) {
    const std::size_t tableBytes = std::size_t(h.colourCount) * 4;
    // Written as a comparison with the bytes left after tableAt so that it cannot overflow; when
    // tableAt lies past the end, the bytes left count as zero.
    if (tableBytes > data.size() - std::min(data.size(), tableAt))
      return makeError("bitmap colour table of " + std::to_string(h.colourCount) +
                       " entries runs past the end of the data");
    afterTable = tableAt + tableBytes;
  }

  h.bitsOffset = afterTable;
  if (h.hasFileHeader) {
    // The file header says where the bits are; trust it when it points inside the data and
    // past the headers.
    const std::uint32_t off = u32(data, 10);
    // The stored offset may not point into the headers but may point into the colour table; when
    // it lies outside the data, the position right after the table is kept.
    if (off >= at + h.infoSize && off < data.size()) h.bitsOffset = off;
  }
  // Even that position must leave at least one byte of pixel data.
  if (h.bitsOffset >= data.size()) return makeError("bitmap has no pixel data");
  return h;
}

}  // namespace gfx

#include "framework/graphics/images/BmpLoader.h"

#include <array>
#include <bit>
#include <string>

#include "framework/graphics/images/DibHeader.h"
#include "framework/graphics/images/RleDecoder.h"

namespace gfx {

namespace {

// A run-length pair of two bytes draws at most 255 pixels; a picture the encoder described
// fully cannot hold many more than 128 pixels for each byte. Small pictures may be left
// mostly undrawn by a jump or an early end mark.
constexpr std::int64_t kPixelsPerRunLengthByte = 128;
constexpr std::int64_t kPixelsAnyRunLengthMayLeave = 65536;

// How to turn one field of a 16- or 32-bit pixel into an 8-bit component.
struct MaskChannel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  explicit MaskChannel(std::uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = int(std::bit_width(m >> shift));
  }
  std::uint8_t extract(std::uint32_t v) const {
    if (mask == 0) return 0;
    std::uint32_t c = (v & mask) >> shift;
    if (bits >= 8) return std::uint8_t(c >> (bits - 8));
    // Spread a narrow field over the whole byte, so full intensity stays full.
    const std::uint32_t max = (std::uint32_t(1) << bits) - 1;
    return std::uint8_t(c * 255 / max);
  }
};

std::uint32_t readLe(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint32_t(p[i]) << (8 * i);
  return v;
}

void decodeRow(const DibHeader& h, const std::uint8_t* src, Pixel* dst,
               const std::array<Pixel, 256>& colours, const MaskChannel& r, const MaskChannel& g,
               const MaskChannel& b) {
  const int w = h.width;
  switch (h.bitsPerPixel) {
    case 1:
      for (int x = 0; x < w; ++x) dst[x] = colours[(src[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 4:
      for (int x = 0; x < w; ++x) dst[x] = colours[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
      break;
    case 8:
      for (int x = 0; x < w; ++x) dst[x] = colours[src[x]];
      break;
    case 24:
      for (int x = 0; x < w; ++x, src += 3) dst[x] = makePixel(src[2], src[1], src[0]);
      break;
    case 16:
    case 32: {
      const int bytes = h.bitsPerPixel / 8;
      for (int x = 0; x < w; ++x, src += bytes) {
        const std::uint32_t v = readLe(src, bytes);
        dst[x] = makePixel(r.extract(v), g.extract(v), b.extract(v));
      }
      break;
    }
  }
}

}  // namespace

bool BmpLoader::sniff(std::span<const std::uint8_t> data) {
  return DibHeader::check(data) == DibHeader::Check::ok;
}

Result<DecodedImage> BmpLoader::decode(std::span<const std::uint8_t> data) {
  auto parsed = DibHeader::parse(data);
  if (!parsed) return Error{parsed.error()};
  const DibHeader& h = parsed.value();

  DecodedImage image;
  image.bitsPerPixel = h.bitsPerPixel;
  image.colourCount = h.colourCount;
  // Indexes past the colour table show black, as they have no colour to show.
  std::array<Pixel, 256> colours{};
  for (int i = 0; i < h.colourTableEntries; ++i) {
    const std::uint8_t* e = data.data() + h.colourTableOffset + std::size_t(i) * 4;
    const Rgb c{e[2], e[1], e[0]};
    image.colourTable.push_back(c);
    colours[std::size_t(i)] = makePixel(c);
  }

  const auto bits = data.subspan(h.bitsOffset);
  const std::int64_t pixelCount = std::int64_t(h.width) * h.height;
  const bool runLength = h.compression == DibHeader::kRle8 || h.compression == DibHeader::kRle4;
  // What the bytes can describe is checked before the picture is made: a few bytes that declare
  // millions of pixels would otherwise cost their memory and the time to fill it.
  if (runLength) {
    if (pixelCount > std::int64_t(bits.size()) * kPixelsPerRunLengthByte + kPixelsAnyRunLengthMayLeave)
      return makeError("run-length bitmap of " + std::to_string(h.width) + " by " + std::to_string(h.height) +
                       " pixels cannot be described by its " + std::to_string(bits.size()) + " bytes");
    image.pixels = Surface::create(h.width, h.height, colours[0]);
    if (image.pixels.isNull()) return makeError("bitmap too large to hold");
    // A damaged run or a missing end mark costs the rest of the picture, not all of it.
    const Status status = RleDecoder::decode(bits, h.bitsPerPixel, colours, image.pixels);
    if (!status) image.warning = status.error();
    image.pixels.takeDirtyRects();
    return image;
  }

  const std::size_t rowBytes = h.rowBytes();
  // The last row need not carry its padding.
  const std::size_t lastRow = (std::size_t(h.width) * h.bitsPerPixel + 7) / 8;
  const std::size_t needed = rowBytes * std::size_t(h.height - 1) + lastRow;
  if (bits.size() < needed)
    return makeError("bitmap data truncated: " + std::to_string(bits.size()) + " bytes of " +
                     std::to_string(needed));
  image.pixels = Surface::create(h.width, h.height, colours[0]);
  if (image.pixels.isNull()) return makeError("bitmap too large to hold");
  const MaskChannel r(h.redMask), g(h.greenMask), b(h.blueMask);
  for (int y = 0; y < h.height; ++y) {
    const int outRow = h.topDown ? y : h.height - 1 - y;
    decodeRow(h, bits.data() + std::size_t(y) * rowBytes, image.pixels.row(outRow), colours, r, g, b);
  }
  return image;
}

}  // namespace gfx

#include "framework/graphics/images/RleDecoder.h"

#include <algorithm>
#include <string>

namespace gfx {

namespace {

// The reading position in the compressed bits: every read is checked against the end.
struct Reader {
  std::span<const std::uint8_t> data;
  std::size_t at = 0;

  bool has(std::size_t n) const { return data.size() - at >= n; }
  std::uint8_t next() { return data[at++]; }
};

Error damaged(const char* what, int x, int y) {
  return makeError(std::string("run-length bitmap damaged: ") + what + " at column " +
                   std::to_string(x) + ", row " + std::to_string(y));
}

}  // namespace

Status RleDecoder::decode(std::span<const std::uint8_t> bits, int bitsPerPixel,
                          const std::array<Pixel, 256>& colours, Surface& out) {
  if (bitsPerPixel != 4 && bitsPerPixel != 8)
    return makeError("run-length bitmap with " + std::to_string(bitsPerPixel) + " bits per pixel");
  const bool nibbles = bitsPerPixel == 4;
  const int width = out.width(), height = out.height();
  Reader in{bits};
  int x = 0, y = 0;  // y counts rows from the bottom, as stored
  const auto put = [&](int index) { out.row(height - 1 - y)[x++] = colours[std::size_t(index)]; };

  for (;;) {
    if (!in.has(2)) return damaged("data ends before the end-of-bitmap mark", x, y);
    const int count = in.next();
    const int value = in.next();
    if (count > 0) {
      // An encoded run: `count` pixels of one colour, or of two alternating nibbles.
      if (y >= height) return damaged("run past the picture", x, y);
      // A run longer than what is left of its row is drawn up to the row's end; the row and
      // the rest of the picture follow as the data says.
      const int drawn = std::min(count, width - x);
      for (int i = 0; i < drawn; ++i)
        put(nibbles ? ((i & 1) ? value & 0x0F : value >> 4) : value);
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        continue;
      case 1:  // end of bitmap
        return {};
      case 2: {  // jump right and up
        if (!in.has(2)) return damaged("jump cut short", x, y);
        const int dx = in.next(), dy = in.next();
        if (x + dx > width || y + dy > height) return damaged("jump past the picture", x, y);
        x += dx;
        y += dy;
        continue;
      }
      default: {  // `value` literal pixels, padded to a whole 16-bit word
        const int n = value;
        const std::size_t bytes = nibbles ? std::size_t(n + 1) / 2 : std::size_t(n);
        const std::size_t padded = (bytes + 1) & ~std::size_t(1);
        if (y >= height) return damaged("literal run past the picture", x, y);
        if (!in.has(bytes)) return damaged("literal run cut short", x, y);
        const std::size_t start = in.at;
        // Clipped to its row like an encoded run; every byte is still read past.
        const int drawn = std::min(n, width - x);
        for (int i = 0; i < drawn; ++i) {
          const std::uint8_t b = bits[start + std::size_t(nibbles ? i / 2 : i)];
          put(nibbles ? ((i & 1) ? b & 0x0F : b >> 4) : b);
        }
        // The final pad byte may be missing at the very end of the data.
        in.at = start + std::min(padded, in.data.size() - start);
        continue;
      }
    }
  }
}

}  // namespace gfx

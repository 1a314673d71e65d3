/*
 * Writes a surface as an uncompressed 24-bit BMP: a 14-byte file header, a 40-byte info header,
 * then the rows bottom first, each padded to four bytes. The whole image is built in memory and
 * handed to host::writeFileSafely in one piece. An empty surface or a failed write comes back as a
 * host::Error with a readable message.
 */
#include "guide/shell/ScreenGrab.h"

#include <cstdint>
#include <string>

#include "framework/runtime/HostServices.h"

namespace {

void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

host::Status writeScreenGrab(const gfx::Surface& screen, const std::string& path) {
  if (screen.isNull()) return host::Error{"there is no picture on the screen to save"};
  const int width = screen.width();
  const int height = screen.height();
  // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and is rounded up to
  // 16.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
  std::string out;
  out.reserve(54 + imageBytes);
  out += "BM";
  put32(out, 54 + imageBytes);
  put32(out, 0);
  // The pixels start at byte 54. 40 is the info header's size, a positive height marks bottom-up
  // rows, and 2835 pixels a metre is 72 dpi.
  put32(out, 54);
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(width));
  put32(out, static_cast<std::uint32_t>(height));
  put16(out, 1);
  put16(out, 24);
  put32(out, 0);
  put32(out, imageBytes);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  // Bottom row first, blue, green, red.
  for (int y = height - 1; y >= 0; --y) {
    const auto* row = screen.row(y);
    std::size_t start = out.size();
    for (int x = 0; x < width; ++x) {
      // The low byte of each pixel goes out first as blue, then green, then red; the top byte is
      // dropped.
      const std::uint32_t p = row[x];
      out.push_back(static_cast<char>(p & 0xFF));
      out.push_back(static_cast<char>((p >> 8) & 0xFF));
      out.push_back(static_cast<char>((p >> 16) & 0xFF));
    }
    while (out.size() - start < rowBytes) out.push_back(0);
  }
  if (host::Status written = host::writeFileSafely(path, out); !written) {
    return host::Error{"cannot save the screen grab " + path + ": " + written.error()};
  }
  return {};
}

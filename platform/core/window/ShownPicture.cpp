/*
 * Keeps a packed copy of the presented media area, copying only the changed rectangles row by row
 * out of the caller's pitched buffer.
 */
#include "platform/core/window/ShownPicture.h"

#include <cstring>

namespace platform {

ShownPicture::ShownPicture(Size size)
    : size_(size), pixels_(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), 0) {}

std::vector<Rect> ShownPicture::update(const std::uint32_t* source, int pitchBytes, std::span<const Rect> dirty) {
  std::vector<Rect> copied;
  const Rect whole{0, 0, size_.width, size_.height};
  // A null source, or a pitch shorter than one row, copies nothing and returns no rectangles.
  if (!source || pitchBytes < size_.width * 4) return copied;
  const std::span<const Rect> areas = dirty.empty() ? std::span<const Rect>(&whole, 1) : dirty;
  for (const Rect& area : areas) {
    const Rect clipped = area.intersected(whole);
    if (clipped.isEmpty()) continue;
    for (int y = clipped.y; y < clipped.y + clipped.height; ++y) {
      // The row address is stepped in bytes because pitchBytes need not be a multiple of four.
      const auto* row = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(source) +
                                                               static_cast<std::ptrdiff_t>(y) * pitchBytes);
      std::memcpy(&pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width) + static_cast<std::size_t>(clipped.x)],
                  row + clipped.x, static_cast<std::size_t>(clipped.width) * 4);
    }
    copied.push_back(clipped);
  }
  return copied;
}

}  // namespace platform

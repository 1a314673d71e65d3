// The window's own copy of the media area as last presented. Both backends keep one: the SDL
// window to repaint and to draw the caret over, the headless window to be read back.
#pragma once

#include "platform/core/Geometry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class ShownPicture {
 public:
  explicit ShownPicture(Size size);

  Size size() const { return size_; }
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }

  // Copies the `dirty` rectangles (all of the area when none) from `source`, which covers the
  // whole area with rows `pitchBytes` apart, and returns them clipped to the area; rectangles
  // that fall outside it are dropped.
  std::vector<Rect> update(const std::uint32_t* source, int pitchBytes, std::span<const Rect> dirty);

 private:
  Size size_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace platform

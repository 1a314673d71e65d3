/*
 * Pure integer arithmetic for scaling the media area: choosing a window scale from the desktop,
 * centring the picture in an output and mapping window points back to media coordinates. Products
 * that could exceed int are computed in 64 bits.
 */
#include "platform/core/window/WindowGeometry.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

// Left free around a window: frame and caption, and a panel or two on the desktop.
constexpr int kSpareWidth = 32;
constexpr int kSpareHeight = 64;

// Integer division rounded toward minus infinity: -1/640 gives -1, where plain C++ division gives
// 0.
int floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

}  // namespace

int chooseWindowScale(Size media, Size usableDesktop) {
  if (media.width <= 0 || media.height <= 0) return 1;
  // Example: 640x480 on 1920x1080 gives 1888/640 = 2 and 1016/480 = 2, so scale 2.
  const int byWidth = (usableDesktop.width - kSpareWidth) / media.width;
  const int byHeight = (usableDesktop.height - kSpareHeight) / media.height;
  return std::max(1, std::min(byWidth, byHeight));
}

int clampWindowScale(int wanted, int largest) { return std::clamp(wanted, 1, std::max(1, largest)); }

Rect placePicture(Size media, Size output, bool wholeFactor) {
  if (media.width <= 0 || media.height <= 0 || output.width <= 0 || output.height <= 0) return {};
  int width = 0;
  int height = 0;
  // The aspect test multiplies across instead of dividing: 1920x1080 against 640x480 takes the
  // last branch, giving height 1080 and width 1440.
  if (wholeFactor) {
    const int scale = std::max(1, std::min(output.width / media.width, output.height / media.height));
    width = media.width * scale;
    height = media.height * scale;
  } else if (static_cast<std::int64_t>(output.width) * media.height <=
             static_cast<std::int64_t>(output.height) * media.width) {
    width = output.width;  // the output is narrower than the picture: bars above and below
    height = static_cast<int>(static_cast<std::int64_t>(output.width) * media.height / media.width);
  } else {
    height = output.height;
    width = static_cast<int>(static_cast<std::int64_t>(output.height) * media.width / media.height);
  }
  // When even factor 1 is too large, the width or height exceeds the output, so the offset goes
  // negative and the picture is cropped evenly on both sides.
  return {(output.width - width) / 2, (output.height - height) / 2, width, height};
}

Point windowToMedia(Point window, Rect picture, Size media) {
  if (picture.isEmpty()) return {};
  return {floorDiv(static_cast<std::int64_t>(window.x - picture.x) * media.width, picture.width),
          floorDiv(static_cast<std::int64_t>(window.y - picture.y) * media.height, picture.height)};
}

}  // namespace platform

// A cursor of the program's own, in the form Windows cursor resources have: an AND mask and a
// colour plane combined by XOR, and a hot spot. Where the mask is set the screen shows through
// (inverted where the colour is white); elsewhere the colour is drawn.
#pragma once

#include "platform/core/Result.h"

#include <cstdint>
#include <vector>

namespace platform {

enum class SystemCursor { arrow, wait, textBeam, hand };

struct CursorImage {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  // One bit per pixel, most significant bit leftmost, each row padded to whole bytes; top row first.
  std::vector<std::uint8_t> andMask;
  // One XRGB pixel per pixel, top row first.
  std::vector<std::uint32_t> colour;

  // Checks sizes and the hot spot; cursors come from resource data and may be damaged.
  Status validate() const;

  int maskStride() const { return (width + 7) / 8; }
  bool masked(int x, int y) const;

  // True when every pixel is black or white, so the system's two-colour cursor can show it,
  // inverted pixels included.
  bool isMonochrome() const;

  // Two-colour planes in the form SDL_CreateCursor takes (width a multiple of 8 there).
  void toMonochromePlanes(std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& mask) const;

  // ARGB pixels for a colour cursor: masked pixels transparent, the rest opaque. A colour cursor
  // cannot invert the screen, so inverted pixels show as opaque black.
  std::vector<std::uint32_t> toArgb() const;
};

}  // namespace platform

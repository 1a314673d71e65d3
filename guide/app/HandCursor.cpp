/*
 * Builds the guide's 32 by 32 hand cursor from a character picture: each string of kHand is one
 * pixel row, where a space is transparent, X is black and a dot is white. handCursorImage turns
 * the picture into the AND mask and the colour plane of a CursorImage.
 */
#include "guide/app/HandCursor.h"

#include <cstdint>

namespace {

// Black outline, white inside, the rest transparent.
constexpr const char* kHand[32] = {
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "              XXXXXXXX          ",
    "             X.......X          ",
    "             X........XXXXXX    ",
    "              X.............XXX ",
    "        XXXXXX................X ",
    "       X......................X ",
    "       X......................X ",
    "       X......................X ",
    "        XXXXXXX...............X ",
    "               X..............X ",
    "               X..............X ",
    "               XXXXXX.........X ",
    "                X.............X ",
    "                X.............X ",
    "                XXXXXX........X ",
    "                 X............X ",
    "                 X..........XXX ",
    "                 XXXXXXXXXXX    ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

}  // namespace

platform::CursorImage handCursorImage() {
  platform::CursorImage image;
  image.width = image.height = 32;
  image.hotX = 7;
  image.hotY = 16;
  // Both planes start at zero, so every pixel is opaque black until the loop sets mask bits or
  // white colours; the mask takes maskStride() bytes per row, one bit per pixel.
  image.andMask.assign(image.maskStride() * image.height, 0);
  image.colour.assign(image.width * image.height, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      char c = kHand[y][x];
      // A space sets its mask bit, most significant bit first: x = 10 lands in byte 1 of its row
      // as 0x80 >> 2 = 0x20.
      if (c == ' ') image.andMask[y * image.maskStride() + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      // The colour plane uses a fixed row width of 32; an X keeps colour 0, which is black under a
      // clear mask bit.
      image.colour[y * 32 + x] = c == '.' ? 0xFFFFFFu : 0u;
    }
  }
  return image;
}


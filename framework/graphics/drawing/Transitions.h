// Screen transitions: how a newly drawn off-screen picture reaches the screen.
//
// Each transition code maps to one algorithm in a table. A transition copies pieces of the
// off-screen buffer onto the screen surface (the picture the window shows), asks the host to
// present each piece, and paces itself on the host's clock or timer:
//   1      expand: the rectangle grows to the whole media area, one timer tick a step
//   2      rings from the outside in
//   3, 4   vertical bands, left to right and right to left
//   5, 6   horizontal bands, top down and bottom up
//   7      squares in random order
//   8..11  blinds: one-pixel rows or columns, every step-th in a pass
//   12     fade in from a colour
//   13     fade out to a colour
#pragma once

#include <cstdint>

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Geometry.h"
#include "framework/graphics/drawing/Surface.h"
#include "framework/graphics/drawing/TransitionHost.h"

namespace gfx {

struct TransitionRequest {
  int type = 0;
  // Band width, square side or pass count in pixels; steps for the expand transition.
  int step = 0;
  // Milliseconds over which the pieces are spread; the tick period of the expand transition.
  std::uint32_t duration = 0;
  // Relative to the buffer's drawing origin; a negative width reaches the right edge of the
  // media area, a negative height its bottom edge.
  IntRect area;
  // The colour of the fades.
  Pixel colour = 0;
};

class Transitions {
 public:
  enum Type {
    kExpand = 1,
    kRings = 2,
    kBandsRight = 3,
    kBandsLeft = 4,
    kBandsDown = 5,
    kBandsUp = 6,
    kRandomSquares = 7,
    kRowBlinds = 8,
    kColumnBlinds = 9,
    kRowBlindsUp = 10,
    kColumnBlindsLeft = 11,
    kFadeIn = 12,
    kFadeOut = 13,
  };

  // Plays the transition. `buffer` is the off-screen buffer (the media area), `screen` what the
  // window shows, of the same size. The fade out leaves both filled with the colour; the
  // others leave the screen showing the buffer in the area. An unknown type shows the area at
  // once.
  static void run(const TransitionRequest& request, Surface& buffer, Surface& screen,
                  TransitionHost& host);

  // The area of the buffer a request covers: origin added, negative sizes resolved, clipped.
  static IntRect resolveArea(const TransitionRequest& request, const Surface& buffer);

  // The name of a type for messages and logs; nullptr when unknown.
  static const char* name(int type);
};

}  // namespace gfx

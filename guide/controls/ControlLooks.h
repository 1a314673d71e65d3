// What the control library's controls draw alike: the focus ring on the control that has the
// keyboard, and a one-pixel frame.
#pragma once

#include "framework/graphics/DrawingContext.h"
#include "framework/graphics/Geometry.h"

namespace looks {

// The accent of the guide's looks (#e9a23b), red in the lowest byte.
constexpr KIVINT kAccent = 0x3BA2E9;
// The mark of a refused keystroke.
constexpr KIVINT kRefused = 0x3B3BE0;

// A frame one pixel wide just inside `r`.
void frame(DrawingContext& dc, const gfx::IntRect& r, KIVINT colour);
// The focus ring: a frame in the accent colour around `r`, outside it by one pixel.
void focusRing(DrawingContext& dc, const gfx::IntRect& r);
// Takes the focus ring around `r` away by drawing the same pixels of `background` (the form's
// picture) back; nothing when there is no picture.
void eraseFocusRing(DrawingContext& dc, const gfx::IntRect& r, const Value& background);

}  // namespace looks

// What the control library's controls draw alike: the focus ring on the control that has the
// keyboard, and a one-pixel frame.
#pragma once

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/drawing/Geometry.h"

namespace looks {

// The accent of the guide's looks (#e9a23b), red in the lowest byte.
constexpr KIVINT kAccent = 0x3BA2E9;
// The mark of a refused keystroke.
constexpr KIVINT kRefused = 0x3B3BE0;

// A frame one pixel wide just inside `r`.
void frame(DrawingContext& dc, const gfx::IntRect& r, KIVINT colour);
// The focus ring of one control over whatever lies around it: what the ring covers is kept when
// it is first drawn and put back when the focus leaves, so it works over any picture, including
// a dialog's that no property names.
class FocusRing {
 public:
  // Draws the ring just outside `r` (by `gap` pixels) in `colour`.
  void show(DrawingContext& dc, const gfx::IntRect& r, KIVINT colour = kAccent, int gap = 1);
  // Puts back what the ring covered; nothing when it is not shown.
  void hide(DrawingContext& dc);

 private:
  Value under_;
  gfx::IntRect at_;
};

}  // namespace looks

// The keyboard focus of forms and dialogs: the order Tab visits controls in, the control an arrow
// key leads to, and the ring that shows which control has the keyboard. The form keeps the focus
// (its active control) and whether it is shown; this unit holds what is worked out from them.
#pragma once

#include <vector>

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/drawing/Geometry.h"
#include "framework/object/Value.h"

class kivControlObject;

namespace forms {

// The ring's colour when the disc names none ("Focus Ring Color"): the accent of the looks
// (#e9a23b), red in the lowest byte.
constexpr KIVINT kFocusRingColour = 0x3BA2E9;
// How far outside the control's box the ring is drawn.
constexpr int kFocusRingGap = 2;

// A ring one pixel wide around a rectangle, over whatever lies around it: what the ring covers is
// kept when it is first drawn and put back when it goes, so it works over any picture, including
// a dialog's that no property names.
class FocusRing {
 public:
  // Draws the ring just outside `r` (by `gap` pixels) in `colour`.
  void show(DrawingContext& dc, const gfx::IntRect& r, KIVINT colour = kFocusRingColour, int gap = 1);
  // Puts back what the ring covered; nothing when it is not shown.
  void hide(DrawingContext& dc);
  // Lets go of what the ring covered without drawing it: the picture under it was drawn anew.
  void forget() { under_ = kivNil; }
  bool shown() const { return !under_.isNil(); }

 private:
  Value under_;
  gfx::IntRect at_;
};

// A one-pixel frame just inside `r`.
void frameRect(DrawingContext& dc, const gfx::IntRect& r, KIVINT colour);

// The box a control takes on its form: its hot spot's box.
gfx::IntRect controlBox(const kivControlObject& control);

// Sorts controls into reading order: top to bottom, then left to right; controls without a hot
// spot keep their order after the others.
void sortReadingOrder(std::vector<Value>& controls);

// Of `candidates`, the one an arrow key leads to from `from`'s box: the nearest whose centre lies
// in the direction (dx, dy) (one of them -1 or 1, the other 0), nearer along the arrow counting
// more than off it; nil when none lies that way.
Value neighbourToward(const std::vector<Value>& candidates, const gfx::IntRect& from, int dx, int dy);

}  // namespace forms

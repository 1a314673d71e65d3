#include "guide/controls/ControlLooks.h"

namespace looks {

void frame(DrawingContext& dc, const gfx::IntRect& r, KIVINT colour) {
  if (r.isEmpty()) return;
  dc.rectangleInColour(r.x, r.y, r.width, 1, colour);
  dc.rectangleInColour(r.x, r.bottom() - 1, r.width, 1, colour);
  dc.rectangleInColour(r.x, r.y, 1, r.height, colour);
  dc.rectangleInColour(r.right() - 1, r.y, 1, r.height, colour);
}

void focusRing(DrawingContext& dc, const gfx::IntRect& r) {
  frame(dc, {r.x - 1, r.y - 1, r.width + 2, r.height + 2}, kAccent);
}

void eraseFocusRing(DrawingContext& dc, const gfx::IntRect& r, const Value& background) {
  if (background.isNil()) return;
  const gfx::IntRect ring{r.x - 1, r.y - 1, r.width + 2, r.height + 2};
  dc.drawImage(background, ring.x, ring.y, ring.x, ring.y, ring.width, 1);
  dc.drawImage(background, ring.x, ring.bottom() - 1, ring.x, ring.bottom() - 1, ring.width, 1);
  dc.drawImage(background, ring.x, ring.y, ring.x, ring.y, 1, ring.height);
  dc.drawImage(background, ring.right() - 1, ring.y, ring.right() - 1, ring.y, 1, ring.height);
}

}  // namespace looks

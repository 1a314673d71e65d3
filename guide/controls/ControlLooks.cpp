#include "guide/controls/ControlLooks.h"

namespace looks {

void frame(DrawingContext& dc, const gfx::IntRect& r, KIVINT colour) {
  if (r.isEmpty()) return;
  dc.rectangleInColour(r.x, r.y, r.width, 1, colour);
  dc.rectangleInColour(r.x, r.bottom() - 1, r.width, 1, colour);
  dc.rectangleInColour(r.x, r.y, 1, r.height, colour);
  dc.rectangleInColour(r.right() - 1, r.y, 1, r.height, colour);
}

void FocusRing::show(DrawingContext& dc, const gfx::IntRect& r, KIVINT colour, int gap) {
  const gfx::IntRect ring{r.x - gap, r.y - gap, r.width + 2 * gap, r.height + 2 * gap};
  if (under_.isNil() || !(ring == at_)) {
    hide(dc);
    at_ = ring;
    under_ = dc.captureRect(ring.x, ring.y, ring.width, ring.height);
  }
  frame(dc, ring, colour);
}

void FocusRing::hide(DrawingContext& dc) {
  if (under_.isNil()) return;
  const gfx::IntRect& r = at_;
  dc.drawImage(under_, r.x, r.y, 0, 0, r.width, 1);
  dc.drawImage(under_, r.x, r.bottom() - 1, 0, r.height - 1, r.width, 1);
  dc.drawImage(under_, r.x, r.y, 0, 0, 1, r.height);
  dc.drawImage(under_, r.right() - 1, r.y, r.width - 1, 0, 1, r.height);
  under_ = kivNil;
}

}  // namespace looks

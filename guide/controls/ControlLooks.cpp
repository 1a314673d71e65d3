/*
 * Draws the shared one-pixel frame by handing it to the forms layer's frameRect.
 */
#include "guide/controls/ControlLooks.h"

namespace looks {

void frame(DrawingContext& dc, const gfx::IntRect& r, KIVINT colour) { forms::frameRect(dc, r, colour); }

}  // namespace looks

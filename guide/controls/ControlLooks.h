// What the control library's controls draw alike: the focus ring on the control that has the
// keyboard, and a one-pixel frame.
#pragma once

#include "framework/forms/Focus.h"
#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/drawing/Geometry.h"

namespace looks {

// The accent of the guide's looks (#e9a23b), red in the lowest byte.
constexpr KIVINT kAccent = forms::kFocusRingColour;
// The mark of a refused keystroke.
constexpr KIVINT kRefused = 0x3B3BE0;

// A frame one pixel wide just inside `r`.
void frame(DrawingContext& dc, const gfx::IntRect& r, KIVINT colour);
// The focus ring of one control: the forms layer's, which every control's focus shares.
using FocusRing = forms::FocusRing;

}  // namespace looks

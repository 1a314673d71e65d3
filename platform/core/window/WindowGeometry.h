// Where the media area lands in the window and how pointer positions map back. The framework
// only ever sees media coordinates; these pure functions keep the arithmetic testable.
#pragma once

#include "platform/core/Geometry.h"

namespace platform {

// The largest whole factor at which the media area fits the usable desktop with room left for
// the window frame, the caption and a panel; at least 1.
int chooseWindowScale(Size media, Size usableDesktop);

// `wanted` held to 1..largest (a largest below 1 counts as 1).
int clampWindowScale(int wanted, int largest);

// The picture's place in an output of `output` pixels, centred, the rest letter-boxed. With
// `wholeFactor` the scale is the largest whole factor that fits (at least 1, cropped when even
// that is too large); otherwise the largest scale that keeps the aspect ratio.
Rect placePicture(Size media, Size output, bool wholeFactor);

// Window pixel to media coordinate, rounding toward minus infinity so a point just left of or
// above the picture gives -1, not 0.
Point windowToMedia(Point window, Rect picture, Size media);

}  // namespace platform

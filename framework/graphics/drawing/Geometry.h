// Points and rectangles in pixel coordinates, as the drawing calls use them: the platform's one
// set of geometry types, under the names the graphics engine reads best.
#pragma once

#include "platform/core/Geometry.h"

namespace gfx {

using platform::Point;
using IntRect = platform::Rect;

}  // namespace gfx

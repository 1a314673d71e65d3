// The raster operations block copies use: how a source pixel s and the destination pixel d
// combine. These are the ones the drawing calls, masks, transitions and the caret need.
#pragma once

#include "framework/graphics/drawing/Color.h"

namespace gfx {

enum class RasterOp {
  copy,          // s
  sourceInvert,  // d ^ s: the first and last step of masked drawing
  sourceAnd,     // d & s: the mask step of masked drawing
  sourcePaint,   // d | s
  notSourceCopy, // ~s
  destInvert,    // ~d, no source: the caret
  blackness,     // 0, no source
  whiteness,     // all ones, no source
};

constexpr bool rasterOpUsesSource(RasterOp op) {
  return op != RasterOp::destInvert && op != RasterOp::blackness && op != RasterOp::whiteness;
}

constexpr Pixel applyRasterOp(RasterOp op, Pixel d, Pixel s) {
  switch (op) {
    case RasterOp::copy: return s;
    case RasterOp::sourceInvert: return d ^ s;
    case RasterOp::sourceAnd: return d & s;
    case RasterOp::sourcePaint: return d | s;
    case RasterOp::notSourceCopy: return ~s & kRgbMask;
    case RasterOp::destInvert: return ~d & kRgbMask;
    case RasterOp::blackness: return 0;
    case RasterOp::whiteness: return kRgbMask;
  }
  return d;
}

}  // namespace gfx

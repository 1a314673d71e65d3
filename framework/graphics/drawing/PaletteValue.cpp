/*
 * Builds a palette value: a new kivPaletteObject tagged KIV_PALETTE_TYPE.
 */
#include "framework/graphics/drawing/PaletteValue.h"

Value makePalette(const gfx::Palette& palette) {
  return Value::wrap(KIV_PALETTE_TYPE, new kivPaletteObject(palette));
}

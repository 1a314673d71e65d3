// Palette values (code 15): a logical palette kept as data. A palette whose data has been
// released (the native palette deleted) cannot be faded.
#pragma once

#include "framework/graphics/drawing/Palette.h"
#include "framework/object/Value.h"

class kivPaletteObject final : public kivObject {
 public:
  explicit kivPaletteObject(const gfx::Palette& palette) : palette_(palette) {}

  const gfx::Palette& palette() const { return palette_; }
  bool isAllocated() const { return allocated_; }
  void release() { allocated_ = false; }

 private:
  gfx::Palette palette_;
  bool allocated_ = true;
};

Value makePalette(const gfx::Palette& palette);

inline kivPaletteObject* asPalette(const Value& v) {
  return v.type() == KIV_PALETTE_TYPE ? v.as<kivPaletteObject>() : nullptr;
}

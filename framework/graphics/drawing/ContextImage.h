// A context image: an off-screen picture of its own, made by capturing part of a surface or by
// converting another image. It can be drawn, and drawn into.
#pragma once

#include "framework/graphics/images/ImageObject.h"

class kivContextImageObject final : public kivImageObject {
 public:
  // Takes the pixels; `palette` is the palette captured with them (nil when none).
  kivContextImageObject(gfx::Surface pixels, const Value& palette);

  bool validate() override { return true; }
  Value imagePalette() override { return palette_; }
  void renderIntoContext(gfx::Surface& target, KIVINT x, KIVINT y, KIVINT w, KIVINT h, KIVINT sx,
                         KIVINT sy, const Value& mask, gfx::RasterOp rop) override;
  const char* kind() const override { return "context"; }
  // The pixels read back as a 24-bit bitmap (the screen is true colour).
  Value bits() override;
  const gfx::Surface* pixels() override { return &surface_; }

  gfx::Surface& surface() { return surface_; }

 private:
  gfx::Surface surface_;
};

Value makeContextImage(gfx::Surface pixels, const Value& palette);

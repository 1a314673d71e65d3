// A device-independent bitmap held as the bytes of its file ("bmp", "dib" and run-length "rle"
// files). The pixels are decoded once, on first draw, and kept.
#pragma once

#include <optional>

#include "framework/graphics/images/DecodedImage.h"
#include "framework/graphics/images/ImageObject.h"

class kivDIBImageObject final : public kivImageObject {
 public:
  explicit kivDIBImageObject(const Value& buffer);

  bool validate() override;
  Value imagePalette() override;
  void renderIntoContext(gfx::Surface& target, KIVINT x, KIVINT y, KIVINT w, KIVINT h, KIVINT sx,
                         KIVINT sy, const Value& mask, gfx::RasterOp rop) override;
  const char* kind() const override { return "dib"; }
  // The bitmap itself: the bytes after the 14-byte file header.
  Value bits() override;
  const gfx::Surface* pixels() override;

  KIVINT colourCount() const { return colourCount_; }

 private:
  KIVINT colourCount_ = 0;
  std::optional<gfx::DecodedImage> decoded_;
  bool decodeFailed_ = false;
};

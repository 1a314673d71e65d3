// A JPEG held as the bytes of its file and decoded anew on every draw, keeping nothing decoded.
#pragma once

#include "framework/graphics/images/ImageObject.h"

class kivJpegImageObject final : public kivImageObject {
 public:
  explicit kivJpegImageObject(const Value& buffer);

  // Reads the size from the frame header; "Invalid JPEG file" when there is none.
  bool validate() override;
  Value imagePalette() override { return kivNil; }
  // A picture the decoder refuses draws nothing.
  void renderIntoContext(gfx::Surface& target, KIVINT x, KIVINT y, KIVINT w, KIVINT h, KIVINT sx,
                         KIVINT sy, const Value& mask, gfx::RasterOp rop) override;
  const char* kind() const override { return "jpg"; }
  // The decoded picture as a 24-bit bitmap.
  Value bits() override;
  const gfx::Surface* pixels() override { return nullptr; }

  KIVINT fileWidth() const { return fileWidth_; }
  KIVINT fileHeight() const { return fileHeight_; }

 private:
  KIVINT fileWidth_ = 0;
  KIVINT fileHeight_ = 0;
};

// Image values (code 18): the base of the three image classes. Every image has a size, may
// carry a mask and a source offset, can give its palette, its kind name and its pixels as a
// bitmap, and draws itself into a surface, through its mask when it has one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "framework/graphics/drawing/RasterOp.h"
#include "framework/graphics/drawing/Surface.h"
#include "framework/object/Protocols.h"

class kivImageObject : public kivVisualObject {
 public:
  KIVINT width() const override { return width_; }
  KIVINT height() const override { return height_; }

  // Reads the size from the data; reports through kivError and gives false when it cannot.
  virtual bool validate() = 0;
  // The image's palette, made on first request; nil when it has none.
  virtual Value imagePalette() = 0;
  // Draws into `target` at (x, y) (surface coordinates) at most w by h pixels from the source
  // point (sx, sy) plus the image's own source offset, combining with `rop`; through `mask`
  // when it is an image.
  virtual void renderIntoContext(gfx::Surface& target, KIVINT x, KIVINT y, KIVINT w, KIVINT h,
                                 KIVINT sx, KIVINT sy, const Value& mask, gfx::RasterOp rop) = 0;
  void render(gfx::Surface& target, KIVINT x, KIVINT y, KIVINT w, KIVINT h, KIVINT sx, KIVINT sy,
              const Value& mask) {
    renderIntoContext(target, x, y, w, h, sx, sy, mask, gfx::RasterOp::copy);
  }
  // "dib", "jpg" or "context".
  virtual const char* kind() const = 0;
  // The pixels as a bitmap in a buffer value; nil on failure.
  virtual Value bits() = 0;
  // The pixels to copy from, for masks and conversions; null when the image has none to lend.
  virtual const gfx::Surface* pixels() = 0;

  const Value& data() const { return data_; }
  // The bytes of the file the image was made from; empty when it holds none.
  std::span<const std::uint8_t> dataBytes() const;
  const Value& mask() const { return mask_; }
  Value setMask(const Value& mask);  // returns the previous mask
  // The file the image was read from, for messages; empty when it came from elsewhere.
  const std::string& fileName() const { return fileName_; }
  void setFileName(std::string name) { fileName_ = std::move(name); }
  KIVINT sourceX() const { return sourceX_; }
  KIVINT sourceY() const { return sourceY_; }
  void setSourceOffset(KIVINT x, KIVINT y) { sourceX_ = x, sourceY_ = y; }

 protected:
  // Copies from `source` with the clipping every class shares: the drawn size is the smaller
  // of the image's and the one asked for; with a mask, the exclusive-or, and, exclusive-or
  // sequence. `maskMessage` is reported for a mask of the wrong kind; `maskAligned` reads the
  // mask from the same source point as the image, otherwise from the mask's own origin.
  void drawPixels(const gfx::Surface& source, gfx::Surface& target, KIVINT x, KIVINT y, KIVINT w,
                  KIVINT h, KIVINT sx, KIVINT sy, const Value& mask, gfx::RasterOp rop,
                  const char* maskMessage, bool maskAligned, bool allowsPic);

  Value data_;
  Value mask_;
  Value palette_;
  KIVINT sourceX_ = 0;
  KIVINT sourceY_ = 0;
  KIVINT width_ = 0;
  KIVINT height_ = 0;
  std::string fileName_;
};

inline kivImageObject* asImage(const Value& v) {
  return v.type() == KIV_IMAGE_TYPE ? v.as<kivImageObject>() : nullptr;
}

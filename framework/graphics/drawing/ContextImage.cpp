/*
 * Implements the context image. It owns its pixels, reports the palette it was given and the
 * surface's size, and draws itself into a target through the shared pixel routine. It can encode
 * itself as a 24-bit bitmap held in a buffer value. makeContextImage wraps one as an image value,
 * or gives nil when the pixels are null.
 */
#include "framework/graphics/drawing/ContextImage.h"

#include "framework/graphics/images/DibWriter.h"
#include "framework/object/Buffer.h"
#include "framework/object/Error.h"

kivContextImageObject::kivContextImageObject(gfx::Surface pixels, const Value& palette)
    : surface_(std::move(pixels)) {
  palette_ = palette;
  width_ = surface_.width();
  height_ = surface_.height();
}

void kivContextImageObject::renderIntoContext(gfx::Surface& target, KIVINT x, KIVINT y, KIVINT w,
                                              KIVINT h, KIVINT sx, KIVINT sy, const Value& mask,
                                              gfx::RasterOp rop) {
  drawPixels(surface_, target, x, y, w, h, sx, sy, mask, rop,
             "kivContextImageObject::renderIntoContext: Mask image must be of type 'context', "
             "'dib' or 'pic'.",
             false, true);
}

Value kivContextImageObject::bits() {
  auto dib = gfx::DibWriter::encode24(surface_);
  // A failed encoding reports the error and returns nil, so the caller never receives a partial
  // buffer.
  if (!dib.ok()) {
    kivError("Cannot get bits from image");
    return kivNil;
  }
  return bufferFromBytes(dib.value().data(), dib.value().size());
}

Value makeContextImage(gfx::Surface pixels, const Value& palette) {
  if (pixels.isNull()) return kivNil;
  return Value::wrap(KIV_IMAGE_TYPE, new kivContextImageObject(std::move(pixels), palette));
}

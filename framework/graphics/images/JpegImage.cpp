/*
 * Holds a JPEG as its file's bytes. validate only scans the markers for the frame size, while
 * renderIntoContext and bits each decode the whole picture again on every call. A body the decoder
 * rejects therefore passes validate but later draws nothing, or gives nil bits.
 */
#include "framework/graphics/images/JpegImage.h"

#include <cstdio>
#include <span>

#include "framework/graphics/images/DibWriter.h"
#include "framework/graphics/images/JpegLoader.h"
#include "framework/object/Buffer.h"
#include "framework/object/Notice.h"
#include "framework/object/Error.h"

kivJpegImageObject::kivJpegImageObject(const Value& buffer) { data_ = buffer; }

bool kivJpegImageObject::validate() {
  auto size = gfx::JpegLoader::readSize(dataBytes());
  if (!size.ok()) {
    kivError("Invalid JPEG file");
    return false;
  }
  // The size read here fills both width_ and the separate file size that fileWidth and fileHeight
  // report.
  width_ = fileWidth_ = size.value().width;
  height_ = fileHeight_ = size.value().height;
  return true;
}

void kivJpegImageObject::renderIntoContext(gfx::Surface& target, KIVINT x, KIVINT y, KIVINT w,
                                           KIVINT h, KIVINT sx, KIVINT sy, const Value& mask,
                                           gfx::RasterOp rop) {
  auto decoded = gfx::JpegLoader::decode(dataBytes());
  if (!decoded.ok()) {
    // Decoding failures are reported as a notice rather than an error, and the draw is skipped.
    notice("warning: JPEG not drawn: " + decoded.error());
    return;
  }
  drawPixels(decoded.value().pixels, target, x, y, w, h, sx, sy, mask, rop,
             "kivDIBImageObject::renderIntoContext: Mask image must be of type 'context' or 'dib'.",
             true, false);
}

Value kivJpegImageObject::bits() {
  auto decoded = gfx::JpegLoader::decode(dataBytes());
  if (!decoded.ok()) return kivNil;
  // The decoded pixels are re-encoded as a 24-bit bitmap; a failure in either step gives nil.
  auto dib = gfx::DibWriter::encode24(decoded.value().pixels);
  if (!dib.ok()) return kivNil;
  return bufferFromBytes(dib.value().data(), dib.value().size());
}

/*
 * Holds the code the image values share: access to the backing buffer's bytes, the mask slot, and
 * the clipped copy every image class draws with. drawPixels sizes the copy from the image's own
 * size and turns the caller's position into surface coordinates. It then either blits directly or
 * draws through the pixels of a mask image.
 */
#include "framework/graphics/images/ImageObject.h"

#include <algorithm>
#include <string_view>

#include "framework/graphics/drawing/MaskedDraw.h"
#include "framework/object/Buffer.h"
#include "framework/object/Error.h"

std::span<const std::uint8_t> kivImageObject::dataBytes() const {
  // Data that is not a buffer reads as no bytes, and a negative buffer length counts as zero.
  if (data_.type() != KIV_BUFFER_TYPE) return {};
  const auto* b = data_.as<kivBufferObject>();
  return {b->bytes(), static_cast<std::size_t>(std::max<KIVINT>(b->length(), 0))};
}

Value kivImageObject::setMask(const Value& mask) {
  Value previous = mask_;
  mask_ = mask;
  return previous;
}

void kivImageObject::drawPixels(const gfx::Surface& source, gfx::Surface& target, KIVINT x,
                                KIVINT y, KIVINT w, KIVINT h, KIVINT sx, KIVINT sy,
                                const Value& mask, gfx::RasterOp rop, const char* maskMessage,
                                bool maskAligned, bool allowsPic) {
  // For example, a 100-by-50 image asked for 200 by 20 draws 100 by 20; nothing is drawn when
  // either side is zero or less.
  const KIVINT dw = std::min(width_, w), dh = std::min(height_, h);
  if (dw <= 0 || dh <= 0) return;
  const gfx::IntRect from{sourceX_ + sx, sourceY_ + sy, dw, dh};
  // Coordinates here are the surface's own: the caller has added any drawing origin.
  const gfx::Point at{x - target.origin().x, y - target.origin().y};
  if (mask.isNil()) {
    target.blit(source, from, at, rop);
    return;
  }
  kivImageObject* m = asImage(mask);
  const std::string_view kind = m ? m->kind() : "";
  const bool kindOk = kind == "context" || kind == "dib" || (allowsPic && kind == "pic");
  // The mask's pixels are asked for only when its kind is allowed; a mask with no pixels, such as
  // one that failed to decode, reports the same message as a wrong kind.
  const gfx::Surface* maskPixels = kindOk ? m->pixels() : nullptr;
  if (!maskPixels) {
    kivError(maskMessage);
    return;
  }
  const gfx::Point maskPoint = maskAligned ? gfx::Point{m->sourceX() + sx, m->sourceY() + sy}
                                           : gfx::Point{m->sourceX(), m->sourceY()};
  gfx::MaskedDraw::draw(target, source, from, at, *maskPixels, maskPoint);
}

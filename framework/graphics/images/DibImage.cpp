/*
 * Wraps a buffer of bitmap file bytes as an image value. validate reads only the headers to learn
 * the size and colour count; a header that is present but unparsable gives an image that draws
 * nothing, not an error. pixels decodes the whole bitmap on its first call and caches either the
 * result or the failure, so each notice is given once. renderIntoContext and imagePalette both go
 * through pixels. bits lends a view of the same buffer.
 */
#include "framework/graphics/images/DibImage.h"

#include <cstdio>
#include <span>
#include <string>

#include "framework/graphics/images/BmpLoader.h"
#include "framework/graphics/images/DibHeader.h"
#include "framework/graphics/drawing/Palette.h"
#include "framework/graphics/drawing/PaletteValue.h"
#include "framework/object/Buffer.h"
#include "framework/object/Notice.h"
#include "framework/object/Error.h"

kivDIBImageObject::kivDIBImageObject(const Value& buffer) { data_ = buffer; }

namespace {

// One notice about a picture that draws only in part or not at all, naming it.
void warnAbout(const kivDIBImageObject& image, const char* what, const std::string& why) {
  const std::string& name = image.fileName();
  notice("warning: " + (name.empty() ? std::string("a bitmap") : name) + " " + what + ": " + why);
}

}  // namespace

bool kivDIBImageObject::validate() {
  const auto bytes = dataBytes();
  switch (gfx::DibHeader::check(bytes)) {
    case gfx::DibHeader::Check::tooSmall:
      kivError("kivDIBImageObject::validate: DIB data buffer size too small.");
      return false;
    case gfx::DibHeader::Check::headerNotFound:
      kivError("kivDIBImageObject::validate: DIB header not found.");
      return false;
    case gfx::DibHeader::Check::ok:
      break;
  }
  auto header = gfx::DibHeader::parse(bytes);
  if (!header.ok()) {
    // The headers are there but damaged: the image has no size and draws nothing.
    warnAbout(*this, "cannot be drawn", header.error());
    // This flag stops pixels from attempting a decode that would fail again and repeat the notice.
    decodeFailed_ = true;
    return true;
  }
  const gfx::DibHeader& h = header.value();
  width_ = h.width;
  height_ = h.height;
  colourCount_ = h.colourCount;
  return true;
}

const gfx::Surface* kivDIBImageObject::pixels() {
  if (!decoded_ && !decodeFailed_) {
    auto decoded = gfx::BmpLoader::decode(dataBytes());
    if (decoded.ok()) {
      decoded_ = std::move(decoded).value();
      if (!decoded_->warning.empty()) warnAbout(*this, "is drawn only in part", decoded_->warning);
    } else {
      warnAbout(*this, "cannot be drawn", decoded.error());
      decodeFailed_ = true;
    }
  }
  return decoded_ ? &decoded_->pixels : nullptr;
}

Value kivDIBImageObject::imagePalette() {
  if (!palette_.isNil()) return palette_;
  // Called for its effect, because the palette is built from the decoded colour table; true-colour
  // bitmaps have an empty table and give nil.
  pixels();
  if (!decoded_ || decoded_->colourTable.empty()) return kivNil;
  palette_ = makePalette(gfx::Palette::fromColourTable(decoded_->colourTable));
  return palette_;
}

void kivDIBImageObject::renderIntoContext(gfx::Surface& target, KIVINT x, KIVINT y, KIVINT w,
                                          KIVINT h, KIVINT sx, KIVINT sy, const Value& mask,
                                          gfx::RasterOp rop) {
  const gfx::Surface* source = pixels();
  if (!source) return;
  // The mask is read from the same source point as the image, and a "pic" mask is refused.
  drawPixels(*source, target, x, y, w, h, sx, sy, mask, rop,
             "kivDIBImageObject::renderIntoContext: Mask image must be of type 'context' or 'dib'.",
             true, false);
}

Value kivDIBImageObject::bits() {
  const auto bytes = dataBytes();
  // The 14-byte file header is skipped only when the data starts with "BM"; a bare bitmap is lent
  // whole.
  const std::size_t skip = gfx::DibHeader::check(bytes) == gfx::DibHeader::Check::ok &&
                                   bytes[0] == 'B' && bytes[1] == 'M'
                               ? 14
                               : 0;
  // Data no longer than the skipped header gives nil rather than an empty view.
  if (bytes.size() <= skip) return kivNil;
  return bufferView(data_, KIVINT(skip), KIVINT(bytes.size() - skip));
}

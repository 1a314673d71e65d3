/*
 * Bridges image values and drawing surfaces. It builds DIB or JPEG image objects from file bytes,
 * checks mask kinds before handing masks to the image, copies a surface region into a new context
 * image, and turns any image into a context image by rendering it. kivDrawImage first resolves a
 * writable surface from a context holder or a context image, then either blits a holder's surface
 * or lets the source image render itself with its own mask. Only images whose kind() is "context"
 * are treated as having a surface to draw into.
 */
#include "framework/graphics/images/ImageOperations.h"

#include <string>

#include "framework/graphics/drawing/ContextHolder.h"
#include "framework/graphics/drawing/ContextImage.h"
#include "framework/graphics/images/DibImage.h"
#include "framework/graphics/images/JpegImage.h"
#include "framework/graphics/drawing/PaletteValue.h"
#include "framework/object/Error.h"
#include "framework/object/String.h"

Value makeImageFromBytes(const Value& buffer, std::string_view extension) {
  // Lowering makes the match case-insensitive, so "BMP" or "Jpg" are accepted, while "jpeg" or
  // "png" reach the nil return.
  const std::string ext = toLowerText(extension);
  kivImageObject* image = nullptr;
  if (ext == "bmp" || ext == "dib" || ext == "rle") {
    image = new kivDIBImageObject(buffer);
  } else if (ext == "jpg") {
    image = new kivJpegImageObject(buffer);
  } else {
    return kivNil;
  }
  // The object is wrapped before validate runs, and the wrapped value is discarded when validation
  // fails, so the caller sees nil.
  Value value = Value::wrap(KIV_IMAGE_TYPE, image);
  if (!image->validate()) return kivNil;
  return value;
}

Value kivSetImageMask(const Value& image, const Value& mask) {
  kivImageObject* target = asImage(image);
  if (!target) {
    kivTypeError("kivSetImageMask(image,image)", 1);
    return kivNil;
  }
  if (!mask.isNil()) {
    kivImageObject* m = asImage(mask);
    // A mask value that is not an image gets an empty kind and fails the check, the same as a
    // "jpg" image.
    const std::string_view kind = m ? m->kind() : "";
    if (kind != "context" && kind != "dib") {
      kivError("Mask image must be of type 'context' or 'dib'");
      return kivNil;
    }
  }
  // A nil mask skips the kind check and goes straight to setMask.
  return target->setMask(mask);
}

Value kivImagePalette(const Value& image) {
  kivImageObject* i = asImage(image);
  return i ? i->imagePalette() : kivNil;
}

Value kivImageKind(const Value& image) {
  kivImageObject* i = asImage(image);
  return i ? makeString(i->kind()) : kivNil;
}

Value captureSurface(const gfx::Surface& surface, const gfx::IntRect& area, const Value& palette) {
  // r is the part of area lying on the surface, while area alone sets the copy's size. For
  // example, area (-10,0,20,20) on a 100 by 100 surface gives r (0,0,10,20), which is blitted to
  // (10,0) in the copy; the left 10 columns keep what create() put there.
  const gfx::IntRect r = area.intersected(surface.bounds());
  if (area.isEmpty()) return kivNil;
  gfx::Surface copy = gfx::Surface::create(area.width, area.height);
  if (copy.isNull()) return kivNil;
  if (!r.isEmpty()) copy.blit(surface, r, {r.x - area.x, r.y - area.y});
  // The dirty rectangles recorded by the blit are taken and discarded.
  copy.takeDirtyRects();
  Value captured = kivNil;
  if (const kivPaletteObject* p = asPalette(palette)) {
    gfx::Palette adjusted = p->palette();
    // adjusted is a local copy, so the caller's palette object is left as it was.
    adjusted.identityAdjust();
    captured = makePalette(adjusted);
  }
  return makeContextImage(std::move(copy), captured);
}

Value toContextImage(const Value& image) {
  kivImageObject* i = asImage(image);
  if (!i) return kivNil;
  // A context image is returned as the same value, not copied.
  if (std::string_view(i->kind()) == "context") return image;
  gfx::Surface pixels = gfx::Surface::create(i->width(), i->height());
  if (pixels.isNull()) return kivNil;
  // The whole image is rendered at the origin through its own mask, and its palette is passed on
  // to the new image.
  i->render(pixels, 0, 0, i->width(), i->height(), 0, 0, i->mask());
  pixels.takeDirtyRects();
  return makeContextImage(std::move(pixels), i->imagePalette());
}

// Returns 0 on the first bad argument after reporting it, checking the target before the source.
KIVINT kivDrawImage(const Value& target, KIVINT x, KIVINT y, const Value& source, KIVINT sx,
                    KIVINT sy, KIVINT w, KIVINT h) {
  gfx::Surface* into = nullptr;
  if (kivContextHolder* holder = asContextHolder(target)) {
    into = &holder->surface();
  } else if (kivImageObject* image = asImage(target)) {
    if (std::string_view(image->kind()) != "context") {
      kivError("kivDrawImage: context sub-type must be 'context'.");
      return 0;
    }
    // The cast is valid only because the kind was checked to be "context" just above.
    into = &static_cast<kivContextImageObject*>(image)->surface();
  } else {
    kivError("kivDrawImage: context type must be KIV_CONTEXT_TYPE or KIV_IMAGE_TYPE.");
    return 0;
  }

  if (kivContextHolder* holder = asContextHolder(source)) {
    gfx::Surface& from = holder->surface();
    // Only 0 means "the source's own size"; any other value is passed to the blit as it stands.
    if (w == 0) w = from.width();
    if (h == 0) h = from.height();
    // The destination is shifted by the target's origin. For example, with origin (5,5), x = 10
    // blits at column 5. Holder sources are blitted directly and take no mask.
    into->blit(from, {sx, sy, w, h}, {x - into->origin().x, y - into->origin().y});
    return 1;
  }
  kivImageObject* image = asImage(source);
  if (!image) {
    kivError("kivDrawImage: imgSrc type must be KIV_CONTEXT_TYPE or KIV_IMAGE_TYPE.");
    return 0;
  }
  if (w == 0) w = image->width();
  if (h == 0) h = image->height();
  // Unlike the holder branch, render gets x and y without subtracting the target's origin.
  image->render(*into, x, y, w, h, sx, sy, image->mask());
  return 1;
}

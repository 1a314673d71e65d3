/*
 * Wraps either a view of a whole surface or a print job's pages in a context-type value; a null
 * surface gives nil.
 */
#include "framework/graphics/drawing/ContextHolder.h"

Value makeContextHolder(const gfx::Surface& surface) {
  if (surface.isNull()) return kivNil;
  return Value::wrap(KIV_CONTEXT_TYPE, new kivContextHolder(surface.subSurface(surface.bounds())));
}

Value makePageHolder(std::shared_ptr<gfx::PageCanvas> page) {
  return Value::wrap(KIV_CONTEXT_TYPE, new kivContextHolder(std::move(page)));
}

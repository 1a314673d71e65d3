// A drawing-context holder (code 14): a value that stands for a surface to draw into, such as
// the off-screen buffer of the media area (sharing the surface's pixels), or for the pages of a
// running print job.
#pragma once

#include <memory>

#include "framework/graphics/print/PageCanvas.h"
#include "framework/graphics/drawing/Surface.h"
#include "framework/object/Value.h"

class kivContextHolder final : public kivObject {
 public:
  explicit kivContextHolder(gfx::Surface surface) : surface_(std::move(surface)) {}
  explicit kivContextHolder(std::shared_ptr<gfx::PageCanvas> page) : page_(std::move(page)) {}
  gfx::Surface& surface() { return surface_; }
  // The print job's pages; null for a surface.
  gfx::PageCanvas* page() const { return page_.get(); }

 private:
  gfx::Surface surface_;
  std::shared_ptr<gfx::PageCanvas> page_;
};

// A holder for a view of `surface` (sharing its pixels and dirty rectangles).
Value makeContextHolder(const gfx::Surface& surface);
// A holder for the pages of a print job; a holder of nothing when `page` is null.
Value makePageHolder(std::shared_ptr<gfx::PageCanvas> page);

inline kivContextHolder* asContextHolder(const Value& v) {
  return v.type() == KIV_CONTEXT_TYPE ? v.as<kivContextHolder>() : nullptr;
}

// A drawing-context holder (code 14): a value that stands for a surface to draw into, such as
// the off-screen buffer of the media area. It shares the surface's pixels.
#pragma once

#include "framework/graphics/Surface.h"
#include "framework/object/Value.h"

class kivContextHolder final : public kivObject {
 public:
  explicit kivContextHolder(gfx::Surface surface) : surface_(std::move(surface)) {}
  gfx::Surface& surface() { return surface_; }

 private:
  gfx::Surface surface_;
};

// A holder for a view of `surface` (sharing its pixels and dirty rectangles).
Value makeContextHolder(const gfx::Surface& surface);

inline kivContextHolder* asContextHolder(const Value& v) {
  return v.type() == KIV_CONTEXT_TYPE ? v.as<kivContextHolder>() : nullptr;
}

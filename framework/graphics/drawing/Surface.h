// A rectangle of 32-bit pixels that the program draws into.
//
// A surface owns its pixels or borrows them (the window's texture, a caller's buffer), and can
// be a view of part of another surface: a sub-surface shares its parent's pixels and reports
// its dirty rectangles into the parent's list, in the parent's coordinates. Drawing calls take
// coordinates relative to the drawing origin and are clipped to the clip rectangle, which is in
// the surface's own coordinates; every call marks what it changed as dirty, so the window can
// repaint only that.
//
// Surfaces are move-only: a copy of the pixels is made explicitly with `clone`.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Geometry.h"
#include "framework/graphics/drawing/RasterOp.h"

namespace gfx {

class Surface {
 public:
  // Larger surfaces are refused: nothing the program shows comes near, and it keeps a damaged
  // file's claimed size from asking for gigabytes.
  static constexpr int kMaxSide = 16384;
  static constexpr std::int64_t kMaxPixels = std::int64_t(1) << 26;

  Surface() = default;
  Surface(Surface&&) noexcept = default;
  Surface& operator=(Surface&&) noexcept = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // A new surface filled with `fill`; a null surface when the size is not positive or too large.
  static Surface create(int width, int height, Pixel fill = 0);
  // A surface over memory the caller keeps alive; `pitch` is in pixels.
  static Surface wrap(Pixel* pixels, int width, int height, int pitch);
  static bool isAcceptableSize(std::int64_t width, std::int64_t height);

  // A view of `area` (in this surface's coordinates, clipped to it) sharing the pixels.
  Surface subSurface(const IntRect& area) const;
  // An owning copy of the pixels (origin and clip reset).
  Surface clone() const;

  bool isNull() const { return pixels_ == nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  int pitch() const { return pitch_; }
  IntRect bounds() const { return {0, 0, width_, height_}; }

  Pixel* row(int y) { return pixels_ + std::ptrdiff_t(y) * pitch_; }
  const Pixel* row(int y) const { return pixels_ + std::ptrdiff_t(y) * pitch_; }
  // Raw access in surface coordinates, no origin or clip; out-of-range reads give 0.
  Pixel pixel(int x, int y) const;
  void setPixel(int x, int y, Pixel p);

  // Drawing state.
  Point origin() const { return origin_; }
  void setOrigin(Point origin) { origin_ = origin; }
  const IntRect& clip() const { return clip_; }
  // Narrows the clip to `rect` (surface coordinates, not origin-relative).
  void setClip(const IntRect& rect) { clip_ = clip_.intersected(rect); }
  void resetClip() { clip_ = bounds(); }
  // What an origin-relative rectangle covers once moved and clipped.
  IntRect toClipped(const IntRect& rect) const {
    return rect.translated(origin_.x, origin_.y).intersected(clip_);
  }

  // Drawing, origin-relative and clipped.
  void fill(Pixel color);  // the whole clip rectangle
  void fillRect(const IntRect& rect, Pixel color);
  // Applies a raster operation that needs no source (inversion, blackness, whiteness).
  void rasterRect(const IntRect& rect, RasterOp op);
  // Combines `sourceRect` of `source` (in the source's own coordinates, no origin) into this
  // surface at `dest`. Parts of the source rectangle outside the source are skipped.
  void blit(const Surface& source, const IntRect& sourceRect, Point dest,
            RasterOp op = RasterOp::copy);
  // A line from `from` to `to`, the end point excluded as the system's line drawing does;
  // wider pens stamp a square of the width centred on each point.
  void drawLine(Point from, Point to, Pixel color, int penWidth = 1);
  void drawPolyline(std::span<const Point> points, Pixel color, int penWidth = 1);
  // The outline in `pen` of width `penWidth` inside the rectangle, the inside filled in `brush`.
  void drawRectangle(const IntRect& rect, Pixel pen, int penWidth, Pixel brush);
  // The caret is an inverted rectangle: drawing it twice leaves the picture as it was.
  void invertRect(const IntRect& rect) { rasterRect(rect, RasterOp::destInvert); }

  // Dirty rectangles, in the coordinates of the topmost parent.
  void markDirty(const IntRect& rect);  // surface coordinates
  std::vector<IntRect> takeDirtyRects();
  bool hasDirtyRects() const;

 private:
  struct DirtyList {
    std::vector<IntRect> rects;
  };

  void stampSquare(int cx, int cy, int size, Pixel color);

  std::shared_ptr<Pixel[]> storage_;  // null when borrowing
  Pixel* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
  Point origin_;
  IntRect clip_;
  std::shared_ptr<DirtyList> dirty_ = std::make_shared<DirtyList>();
  Point dirtyOffset_;  // where this surface lies in the owner of the dirty list
};

}  // namespace gfx

/*
 * Implements surface storage, views, clipped drawing and dirty tracking. Drawing calls add the
 * origin, clip to clip_, write rows through row(y), which steps by pitch_, then pass the changed
 * rectangle to markDirty. Sub-surfaces share the pixels and the dirty list with their parent, so
 * markDirty shifts by dirtyOffset_ into the topmost owner's coordinates, and taking the rectangles
 * from any view empties the list for all of them.
 */
#include "framework/graphics/drawing/Surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace gfx {

namespace {

// More separate rectangles than this are not worth tracking: the window repaints their union.
constexpr std::size_t kMaxDirtyRects = 16;

template <RasterOp op>
void combineRow(Pixel* dst, const Pixel* src, int count) {
  // Instantiated per operation so the switch in applyRasterOp is resolved outside the loop.
  for (int i = 0; i < count; ++i) dst[i] = applyRasterOp(op, dst[i], src[i]);
}

void combineRowWith(RasterOp op, Pixel* dst, const Pixel* src, int count) {
  switch (op) {
    // memmove, not memcpy, so a source and destination overlapping within one row still copy
    // correctly.
    case RasterOp::copy: std::memmove(dst, src, std::size_t(count) * sizeof(Pixel)); return;
    case RasterOp::sourceInvert: combineRow<RasterOp::sourceInvert>(dst, src, count); return;
    case RasterOp::sourceAnd: combineRow<RasterOp::sourceAnd>(dst, src, count); return;
    case RasterOp::sourcePaint: combineRow<RasterOp::sourcePaint>(dst, src, count); return;
    case RasterOp::notSourceCopy: combineRow<RasterOp::notSourceCopy>(dst, src, count); return;
    case RasterOp::destInvert:
    case RasterOp::blackness:
    case RasterOp::whiteness:
      // These ignore the source; rasterRect passes nullptr here.
      for (int i = 0; i < count; ++i) dst[i] = applyRasterOp(op, dst[i], 0);
      return;
  }
}

bool touchesOrOverlaps(const IntRect& a, const IntRect& b) {
  // With <= on each side, rectangles whose edges meet count as touching, not only overlapping
  // ones.
  return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

}  // namespace

bool Surface::isAcceptableSize(std::int64_t width, std::int64_t height) {
  // 64-bit operands keep the product from overflowing; the area check matters because 16384 by
  // 8192 passes the side limit but its 2^27 pixels exceed kMaxPixels.
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         width * height <= kMaxPixels;
}

Surface Surface::create(int width, int height, Pixel fill) {
  Surface s;
  if (!isAcceptableSize(width, height)) return s;
  // Multiplied as size_t so the count cannot overflow int.
  const std::size_t count = std::size_t(width) * std::size_t(height);
  s.storage_.reset(new Pixel[count]);
  s.pixels_ = s.storage_.get();
  s.width_ = width;
  s.height_ = height;
  s.pitch_ = width;
  s.clip_ = s.bounds();
  std::fill_n(s.pixels_, count, fill);
  return s;
}

Surface Surface::wrap(Pixel* pixels, int width, int height, int pitch) {
  Surface s;
  // No storage_ is kept, so the caller's memory must outlive every view of it.
  if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width) return s;
  s.pixels_ = pixels;
  s.width_ = width;
  s.height_ = height;
  s.pitch_ = pitch;
  s.clip_ = s.bounds();
  return s;
}

Surface Surface::subSurface(const IntRect& area) const {
  Surface s;
  const IntRect r = area.intersected(bounds());
  if (isNull() || r.isEmpty()) return s;
  // Sharing storage_ keeps owned pixels alive as long as the view; it stays null for borrowed
  // memory.
  s.storage_ = storage_;
  s.pixels_ = pixels_ + std::ptrdiff_t(r.y) * pitch_ + r.x;
  s.width_ = r.width;
  s.height_ = r.height;
  s.pitch_ = pitch_;
  s.clip_ = s.bounds();
  s.dirty_ = dirty_;
  // Offsets accumulate through nested views: a view at (3, 2) inside one at (10, 5) reports dirty
  // rectangles shifted by (13, 7).
  s.dirtyOffset_ = {dirtyOffset_.x + r.x, dirtyOffset_.y + r.y};
  return s;
}

Surface Surface::clone() const {
  Surface s = create(width_, height_);
  if (s.isNull()) return s;
  // Copied row by row because the source pitch may exceed its width; the copy's pitch equals its
  // width.
  for (int y = 0; y < height_; ++y)
    std::memcpy(s.row(y), row(y), std::size_t(width_) * sizeof(Pixel));
  return s;
}

Pixel Surface::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return row(y)[x];
}

void Surface::setPixel(int x, int y, Pixel p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  row(y)[x] = p;
}

void Surface::fill(Pixel color) {
  const IntRect r = clip_;
  // Shifted back by the origin because fillRect adds it again, so exactly the clip rectangle is
  // filled.
  fillRect(r.translated(-origin_.x, -origin_.y), color);
}

void Surface::fillRect(const IntRect& rect, Pixel color) {
  const IntRect r = toClipped(rect);
  if (r.isEmpty()) return;
  for (int y = r.y; y < r.bottom(); ++y) std::fill_n(row(y) + r.x, r.width, color);
  markDirty(r);
}

void Surface::rasterRect(const IntRect& rect, RasterOp op) {
  // Operations that need a source do nothing here.
  if (rasterOpUsesSource(op)) return;
  const IntRect r = toClipped(rect);
  if (r.isEmpty()) return;
  for (int y = r.y; y < r.bottom(); ++y) combineRowWith(op, row(y) + r.x, nullptr, r.width);
  markDirty(r);
}

void Surface::blit(const Surface& source, const IntRect& sourceRect, Point dest, RasterOp op) {
  if (isNull() || source.isNull()) return;
  // Trim the source rectangle to the source, moving the destination with it.
  IntRect src = sourceRect.intersected(source.bounds());
  if (src.isEmpty()) return;
  // Example: sourceRect {-5, 0, 20, 10} is trimmed to start at x 0, and dest.x moves right by 5 to
  // match.
  dest.x += src.x - sourceRect.x;
  dest.y += src.y - sourceRect.y;
  // Then to the destination's clip, moving the source with it.
  const IntRect wanted{dest.x + origin_.x, dest.y + origin_.y, src.width, src.height};
  const IntRect r = wanted.intersected(clip_);
  if (r.isEmpty()) return;
  // Only the start of src moves; r's width and height drive the copy below.
  src.x += r.x - wanted.x;
  src.y += r.y - wanted.y;

  // Rows of the same memory may overlap; copy through a temporary row when they could.
  const Pixel* srcFirst = source.row(src.y) + src.x;
  const Pixel* srcLast = source.row(src.bottom() - 1) + src.right();
  const Pixel* dstFirst = row(r.y) + r.x;
  const Pixel* dstLast = row(r.bottom() - 1) + r.right();
  // Compares the whole spans from the first row's first pixel to the last row's end, since a
  // destination below the source would otherwise read rows already overwritten.
  const bool overlap = srcFirst < dstLast && dstFirst < srcLast;
  if (!overlap) {
    for (int y = 0; y < r.height; ++y)
      combineRowWith(op, row(r.y + y) + r.x, source.row(src.y + y) + src.x, r.width);
  } else {
    // The whole block is copied out first, so every row combines with the source as it was before
    // the blit.
    std::vector<Pixel> copy(std::size_t(r.width) * std::size_t(r.height));
    for (int y = 0; y < r.height; ++y)
      std::memcpy(copy.data() + std::size_t(y) * r.width, source.row(src.y + y) + src.x,
                  std::size_t(r.width) * sizeof(Pixel));
    for (int y = 0; y < r.height; ++y)
      combineRowWith(op, row(r.y + y) + r.x, copy.data() + std::size_t(y) * r.width, r.width);
  }
  markDirty(r);
}

// Marks nothing dirty; drawLine marks the union of its squares.
void Surface::stampSquare(int cx, int cy, int size, Pixel color) {
  // Already in surface coordinates: the caller added the origin.
  const int half = size / 2;
  // For an even size the square is off-centre: size 4 covers cx - 2 to cx + 1.
  const IntRect r = IntRect{cx - half, cy - half, size, size}.intersected(clip_);
  for (int y = r.y; y < r.bottom(); ++y) std::fill_n(row(y) + r.x, r.width, color);
}

void Surface::drawLine(Point from, Point to, Pixel color, int penWidth) {
  if (isNull()) return;
  const int size = std::max(penWidth, 1);
  int x0 = from.x + origin_.x, y0 = from.y + origin_.y;
  const int x1 = to.x + origin_.x, y1 = to.y + origin_.y;
  // Lines far outside the surface would loop for nothing: the longest drawn line is bounded by
  // what a caller can mean on a screen.
  const std::int64_t span = std::max(std::llabs(std::int64_t(x1) - x0), std::llabs(std::int64_t(y1) - y0));
  // The limit is 4 * 16384 = 65536 pixels along the longer axis.
  if (span > 4 * kMaxSide) return;
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  IntRect touched;
  // The loop stops when it reaches the end point, so the end is never drawn and equal endpoints
  // draw nothing.
  while (x0 != x1 || y0 != y1) {
    if (size == 1) {
      if (clip_.contains(x0, y0)) row(y0)[x0] = color;
    } else {
      stampSquare(x0, y0, size, color);
    }
    touched = touched.united({x0 - size / 2, y0 - size / 2, size, size});
    const int e2 = 2 * err;
    // Both branches can fire in one pass, giving a diagonal step.
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
  // touched holds unclipped squares; clipping here keeps the dirty area to what was written.
  markDirty(touched.intersected(clip_));
}

void Surface::drawPolyline(std::span<const Point> points, Pixel color, int penWidth) {
  // Each segment omits its end, which is the next segment's start, so shared vertices are drawn
  // once; fewer than two points draw nothing.
  for (std::size_t i = 1; i < points.size(); ++i)
    drawLine(points[i - 1], points[i], color, penWidth);
}

void Surface::drawRectangle(const IntRect& rect, Pixel pen, int penWidth, Pixel brush) {
  if (rect.isEmpty()) return;
  const int w = std::max(penWidth, 1);
  // The whole rectangle takes the pen first; the inside is then overwritten, leaving a border w
  // wide. Example: 10 by 6 with pen 2 leaves a 6 by 2 inside.
  fillRect(rect, pen);
  const IntRect inner{rect.x + w, rect.y + w, rect.width - 2 * w, rect.height - 2 * w};
  // When the pen is too wide for an inside, the rectangle stays all pen.
  if (!inner.isEmpty() && brush != pen) fillRect(inner, brush);
}

void Surface::markDirty(const IntRect& rect) {
  if (!dirty_) return;
  // Limited to the bounds, not the clip, then shifted into the owner's coordinates.
  IntRect r = rect.intersected(bounds());
  if (r.isEmpty()) return;
  r = r.translated(dirtyOffset_.x, dirtyOffset_.y);
  auto& rects = dirty_->rects;
  // Merge with every rectangle it touches, again after each merge, since the union may reach
  // rectangles the original did not.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      if (!touchesOrOverlaps(rects[i], r)) continue;
      r = r.united(rects[i]);
      rects.erase(rects.begin() + std::ptrdiff_t(i));
      merged = true;
      break;
    }
  }
  rects.push_back(r);
  // Beyond 16 rectangles, all collapse into one union.
  if (rects.size() > kMaxDirtyRects) {
    IntRect all;
    for (const auto& each : rects) all = all.united(each);
    rects.assign(1, all);
  }
}

std::vector<IntRect> Surface::takeDirtyRects() {
  // dirty_ is null after a move, so a moved-from surface reports nothing.
  if (!dirty_) return {};
  // exchange leaves the shared list empty for every view using it.
  return std::exchange(dirty_->rects, {});
}

bool Surface::hasDirtyRects() const { return dirty_ && !dirty_->rects.empty(); }

}  // namespace gfx

// Points, sizes and rectangles in pixels: the one set of geometry types of the platform and the
// framework's drawing. Rectangles are half-open: x..x+width-1.
#pragma once

#include <algorithm>

namespace platform {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle given by its top left corner and size. Empty when either side is not positive.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int left() const { return x; }
  int top() const { return y; }
  int right() const { return x + width; }    // one past the last column
  int bottom() const { return y + height; }  // one past the last row
  bool isEmpty() const { return width <= 0 || height <= 0; }

  bool contains(int px, int py) const { return px >= x && py >= y && px < right() && py < bottom(); }
  bool contains(Point p) const { return contains(p.x, p.y); }
  bool contains(const Rect& other) const {
    return other.isEmpty() || (other.x >= x && other.y >= y && other.right() <= right() && other.bottom() <= bottom());
  }

  Rect translated(int dx, int dy) const { return {x + dx, y + dy, width, height}; }

  // The common part; an empty rectangle at (0, 0) when they do not meet.
  Rect intersected(const Rect& other) const {
    const int l = std::max(x, other.x);
    const int t = std::max(y, other.y);
    const int r = std::min(right(), other.right());
    const int b = std::min(bottom(), other.bottom());
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
  }
  bool intersects(const Rect& other) const { return !intersected(other).isEmpty(); }

  // The smallest rectangle holding both; an empty side is ignored.
  Rect united(const Rect& other) const {
    if (isEmpty()) return other;
    if (other.isEmpty()) return *this;
    const int l = std::min(x, other.x);
    const int t = std::min(y, other.y);
    const int r = std::max(right(), other.right());
    const int b = std::max(bottom(), other.bottom());
    return {l, t, r - l, b - t};
  }

  static Rect fromEdges(int left, int top, int right, int bottom) { return {left, top, right - left, bottom - top}; }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform

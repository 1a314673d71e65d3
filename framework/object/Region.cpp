/*
 * Prints regions in the notation's region, point and rect forms and tests whether a point lies
 * inside one. Rectangles and points are only their box; a polygon also keeps its points, closed by
 * a copy of the first, and its box is the smallest one around them. The point test checks the box
 * first and runs the even-odd rule only for polygons.
 */
#include "framework/object/Region.h"

#include <string>

#include "framework/object/String.h"

Value kivRegion::print(KIVINT, bool) const {
  std::string text;
  if (isPolygon()) {
    text = "(region";
    // The last stored point is the closing copy of the first, so it is left out: a triangle stored
    // as four points prints three.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      text += " (" + std::to_string(points[i].x) + " " + std::to_string(points[i].y) + ")";
    }
    text += ")";
  } else if (left == right && top == bottom) {
    text = "(point " + std::to_string(left) + " " + std::to_string(top) + ")";
  } else {
    // Width and height are worked in long long so right minus left cannot overflow; left 10 and
    // right 30 print a width of 20.
    text = "(rect " + std::to_string(left) + " " + std::to_string(top) + " " +
           std::to_string(static_cast<long long>(right) - left) + " " +
           std::to_string(static_cast<long long>(bottom) - top) + ")";
  }
  return makeString(text);
}

bool kivRegion::containsPoint(KIVINT x, KIVINT y) const {
  // The box test is inclusive, so for a plain rectangle a point on any edge counts as inside.
  if (x < left || x > right || y < top || y > bottom) return false;
  if (!isPolygon()) return true;
  // Even-odd rule: count the edges a ray from the point toward smaller x crosses.
  bool inside = false;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const RegionPoint& a = points[i];
    const RegionPoint& b = points[i + 1];
    // Edges that do not straddle the point's row are skipped, which also keeps b.y - a.y from
    // being zero in the division below.
    if ((a.y > y) == (b.y > y)) continue;
    double crossing = a.x + static_cast<double>(y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
    if (crossing < x) inside = !inside;
  }
  return inside;
}

Value makeRectangle(KIVINT left, KIVINT top, KIVINT right, KIVINT bottom) {
  return Value::wrap(KIV_REGION_TYPE, new kivRegion(left, top, right, bottom));
}

Value makePoint(KIVINT x, KIVINT y) { return makeRectangle(x, y, x, y); }

Value makePolygon(const std::vector<RegionPoint>& points, KIVINT desktopWidth, KIVINT desktopHeight) {
  // The box starts inverted, so the points pull each side: on a 640 by 480 desktop, points (5,5)
  // and (20,8) give left 5, top 5, right 20, bottom 8.
  auto* region = new kivRegion(desktopWidth, desktopHeight, 0, 0);
  for (const RegionPoint& p : points) {
    if (p.x < region->left) region->left = p.x;
    if (p.y < region->top) region->top = p.y;
    if (p.x > region->right) region->right = p.x;
    if (p.y > region->bottom) region->bottom = p.y;
  }
  region->points = points;
  // With no points nothing is added, so the result stays a rectangle.
  if (!points.empty()) region->points.push_back(points.front());
  return Value::wrap(KIV_REGION_TYPE, region);
}

// Regions (code 11): a rectangle, a point (a rectangle of zero size) or a polygon.
#pragma once

#include <vector>

#include "framework/object/Value.h"

struct RegionPoint {
  KIVINT x = 0;
  KIVINT y = 0;
};

class kivRegion final : public kivObject {
 public:
  kivRegion(KIVINT left, KIVINT top, KIVINT right, KIVINT bottom)
      : left(left), top(top), right(right), bottom(bottom) {}

  Value print(KIVINT type, bool quoted) const override;
  bool isPolygon() const { return !points.empty(); }
  bool containsPoint(KIVINT x, KIVINT y) const;

  KIVINT left, top, right, bottom;
  // Empty for a rectangle or a point; for a polygon its points and a closing copy of the first.
  std::vector<RegionPoint> points;
};

Value makeRectangle(KIVINT left, KIVINT top, KIVINT right, KIVINT bottom);
Value makePoint(KIVINT x, KIVINT y);
// A polygon of the given points, closed; its box grows from (desktopWidth, desktopHeight, 0, 0).
Value makePolygon(const std::vector<RegionPoint>& points, KIVINT desktopWidth, KIVINT desktopHeight);
inline kivRegion* asRegion(const Value& v) {
  return v.type() == KIV_REGION_TYPE ? v.as<kivRegion>() : nullptr;
}

/*
 * Works out the geometry of the keyboard focus for forms: a control's box from its hot spot, the
 * reading order for Tab, the nearest neighbour for an arrow key, and a ring that saves the pixels
 * it covers. FocusRing keeps its capture and its rectangle between show and hide, so hide restores
 * exactly the four edges it drew over.
 */
#include "framework/forms/Focus.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormSupport.h"

namespace forms {

void frameRect(DrawingContext& dc, const gfx::IntRect& r, KIVINT colour) {
  // An empty rectangle draws nothing. Otherwise the top, bottom, left and right edges are each a
  // one-pixel rectangle inside r.
  if (r.isEmpty()) return;
  dc.rectangleInColour(r.x, r.y, r.width, 1, colour);
  dc.rectangleInColour(r.x, r.bottom() - 1, r.width, 1, colour);
  dc.rectangleInColour(r.x, r.y, 1, r.height, colour);
  dc.rectangleInColour(r.right() - 1, r.y, 1, r.height, colour);
}

void FocusRing::show(DrawingContext& dc, const gfx::IntRect& r, KIVINT colour, int gap) {
  // The ring grows by gap on each side: r {10, 10, 20, 20} with gap 2 gives {8, 8, 24, 24}.
  const gfx::IntRect ring{r.x - gap, r.y - gap, r.width + 2 * gap, r.height + 2 * gap};
  // A new capture is taken only when no ring is shown or the ring moved. Drawing again in place
  // reuses the old capture, which would otherwise hold the ring itself.
  if (under_.isNil() || !(ring == at_)) {
    hide(dc);
    at_ = ring;
    under_ = dc.captureRect(ring.x, ring.y, ring.width, ring.height);
  }
  frameRect(dc, ring, colour);
}

void FocusRing::hide(DrawingContext& dc) {
  if (under_.isNil()) return;
  const gfx::IntRect& r = at_;
  // Only the four one-pixel strips are copied back from the capture, each from its own offset in
  // it.
  dc.drawImage(under_, r.x, r.y, 0, 0, r.width, 1);
  dc.drawImage(under_, r.x, r.bottom() - 1, 0, r.height - 1, r.width, 1);
  dc.drawImage(under_, r.x, r.y, 0, 0, 1, r.height);
  dc.drawImage(under_, r.right() - 1, r.y, r.width - 1, 0, 1, r.height);
  under_ = kivNil;
}

gfx::IntRect controlBox(const kivControlObject& control) {
  // The hot spot itself: some controls report a smaller area inside theirs.
  gfx::IntRect box = regionBox(resolve(control.property(control.propertyKey("Hot Spot"))));
  // Falls back to the control's reported extent when the hot spot gives no box.
  if (box.isEmpty()) box = {static_cast<int>(control.left()), static_cast<int>(control.top()),
                            static_cast<int>(control.width()), static_cast<int>(control.height())};
  return box;
}

void sortReadingOrder(std::vector<Value>& controls) {
  std::stable_sort(controls.begin(), controls.end(), [](const Value& a, const Value& b) {
    const kivControlObject* ca = asControl(a);
    const kivControlObject* cb = asControl(b);
    const gfx::IntRect ra = ca ? controlBox(*ca) : gfx::IntRect{};
    const gfx::IntRect rb = cb ? controlBox(*cb) : gfx::IntRect{};
    // When exactly one of the boxes is empty, a comes first only if b is the empty one; entries
    // that are not controls count as empty.
    if (ra.isEmpty() != rb.isEmpty()) return rb.isEmpty();
    // Top edge first, then left edge; equal boxes keep their order because the sort is stable.
    if (ra.y != rb.y) return ra.y < rb.y;
    return ra.x < rb.x;
  });
}

Value neighbourToward(const std::vector<Value>& candidates, const gfx::IntRect& from, int dx, int dy) {
  const int fx = from.x + from.width / 2;
  const int fy = from.y + from.height / 2;
  Value best;
  long bestScore = std::numeric_limits<long>::max();
  for (const Value& candidate : candidates) {
    const kivControlObject* c = asControl(candidate);
    if (!c) continue;
    const gfx::IntRect box = controlBox(*c);
    // The control itself, or any control with the same box, is never its own neighbour.
    if (box.isEmpty() || box == from) continue;
    const int cx = box.x + box.width / 2;
    const int cy = box.y + box.height / 2;
    // Along the arrow, and how far off it.
    const long along = static_cast<long>(cx - fx) * dx + static_cast<long>(cy - fy) * dy;
    const long across = dx != 0 ? std::labs(cy - fy) : std::labs(cx - fx);
    // Candidates behind the starting centre, or exactly level with it across the arrow, are
    // skipped.
    if (along <= 0) continue;
    // A control level with this one in a row (or a column) wins over a nearer one beside it.
    const long score = along + 3 * across;
    // Going right from a centre at (100, 100), one at (160, 100) scores 60 + 0 = 60 and one at
    // (130, 130) scores 30 + 90 = 120, so the farther, level one wins. On a tie the earlier
    // candidate stays.
    if (score < bestScore) {
      bestScore = score;
      best = candidate;
    }
  }
  return best;
}

}  // namespace forms

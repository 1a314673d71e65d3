#include "guide/controls/CascadeMenuDlg.h"

#include "framework/forms/FormSupport.h"
#include "framework/forms/RunDialog.h"
#include "framework/object/List.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

namespace {

bool regionHolds(const Value& region, KIVINT x, KIVINT y) {
  const kivRegion* r = asRegion(resolve(region));
  return r && r->containsPoint(x, y);
}

}  // namespace

void CascadeMenuDlg::open(const Value& data) {
  SelectDlg::open(data);
  openData_ = asTable(data) ? data : makeTable(4, 100, 75);
  const kivTableObject* t = asTable(data);
  parentRegions_ = t && t->contains(makeString("Parent Regions")) ? t->get("Parent Regions") : kivNil;
  rolloverRegion_ = t && t->contains(makeString("Rollover Region")) ? t->get("Rollover Region") : kivNil;
}

void CascadeMenuDlg::mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  Value keep = self();
  if (outsideBackground(x, y) && (rolloverRegion_.isNil() || !regionHolds(rolloverRegion_, x, y))) {
    clickCancel_ = 1;
    cancelDialog();
  }
  kivDialogObject::mouseDown(x, y, flags, clicks);
}

void CascadeMenuDlg::mouseMove(KIVINT x, KIVINT y, KIVINT flags) {
  Value keep = self();
  GuideDlg::mouseMove(x, y, flags);
  if (isDone()) return;
  if (const kivList* parents = asList(parentRegions_); parents && outsideBackground(x, y)) {
    for (KIVINT i = 0; i < parents->count(); ++i) {
      if (regionHolds(parents->get(i), x, y)) {
        cancelDialog();
        return;
      }
    }
  }
  Value tables = lookup("Cascade Tables");
  const kivList* entries = asList(tables);
  if (!entries) return;
  for (KIVINT i = 0; i < entries->count(); ++i) {
    Value entry = resolve(entries->get(i));
    const kivTableObject* e = asTable(entry);
    if (!e) continue;
    const gfx::IntRect rect = forms::regionBox(resolve(e->get("Rect")));
    const gfx::IntRect screen{rect.x + originX_, rect.y + originY_, rect.width, rect.height};
    if (!screen.contains(x, y)) continue;

    // What lies above and below the entry on this menu leads back here and closes the submenu.
    Value newParents = makeList(4, 100);
    const KIVINT aboveHeight = screen.y - originY_;
    const KIVINT belowTop = screen.y + screen.height;
    const KIVINT belowHeight = height_ - aboveHeight - screen.height;
    if (aboveHeight != 0) asList(newParents)->append(makeRectangle(originX_, originY_, originX_ + screen.width, originY_ + aboveHeight));
    if (belowHeight != 0) asList(newParents)->append(makeRectangle(originX_, belowTop, originX_ + screen.width, belowTop + belowHeight));
    if (const kivList* parents = asList(parentRegions_)) {
      for (KIVINT k = 0; k < parents->count(); ++k) asList(newParents)->append(parents->get(k));
    }
    asTable(openData_)->put("Parent Regions", newParents);
    asTable(openData_)->put("Rollover Region", makeRectangle(screen.x, screen.y, screen.right(), screen.bottom()));

    DrawingContext* dc = forms::drawing();
    Value under;
    Value highlight = forms::imageOf(resolve(e->get("Highlight Image")));
    if (dc && !highlight.isNil()) {
      under = dc->captureRect(rect.x, rect.y, rect.width, rect.height);
      dc->drawImage(highlight, rect.x, rect.y, 0, 0, 0, 0);
      forms::flushRelative(rect.x, rect.y, rect.width, rect.height);
    }
    Value r = runDialog(resolve(e->get("Submenu")), openData_);
    if (dc && !under.isNil()) {
      dc->drawImage(under, rect.x, rect.y, 0, 0, 0, 0);
      forms::flushRelative(rect.x, rect.y, rect.width, rect.height);
    }
    const kivTableObject* answer = asTable(r);
    Value chosen = answer ? answer->get("Selection") : kivNil;
    if (isString(chosen) && !stringView(chosen).empty()) {
      selection_ = chosen;
      endDialog();
    } else if (answer && isTrue(answer->get("Click Cancel"))) {
      cancelDialog();
    }
    return;
  }
}

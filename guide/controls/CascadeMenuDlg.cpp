/*
 * Runs a menu whose entries open nested submenu dialogs, each submenu running inside openCascade
 * until it ends. open takes from its data the parent menus' screen regions and the entry that
 * opened it, then adds a plain control per entry. Moving the pointer onto an entry, choosing its
 * control or pressing Right all call openCascade. openCascade passes the accumulated parent
 * regions and the entry's rectangle on to the submenu through openData_. A submenu's answer
 * decides whether this menu ends with the selection, cancels, or stays open.
 */
#include "guide/controls/CascadeMenuDlg.h"

#include "framework/forms/ControlObject.h"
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
  // SelectDlg sees the data as given; only the copy handed on to submenus is replaced by a fresh
  // table when the data is not a table.
  openData_ = asTable(data) ? data : makeTable(4, 100, 75);
  const kivTableObject* t = asTable(data);
  parentRegions_ = t && t->contains(makeString("Parent Regions")) ? t->get("Parent Regions") : kivNil;
  rolloverRegion_ = t && t->contains(makeString("Rollover Region")) ? t->get("Rollover Region") : kivNil;
  addEntryControls();
}

void CascadeMenuDlg::addEntryControls() {
  static const Value entryKey = makeString("Cascade Entry");
  Value list = makeList(8, 100);
  if (const kivList* controls = asList(controlList_)) {
    for (KIVINT i = 0; i < controls->count(); ++i) {
      kivControlObject* c = controlOf(controls->get(i), nullptr);
      // Controls already marked as entries are dropped, so running this again does not add
      // duplicates.
      if (c && c->property(entryKey).isNil()) asList(list)->append(controls->get(i));
    }
  }
  Value tables = lookup("Cascade Tables");
  const kivList* entries = asList(tables);
  for (KIVINT i = 0; entries && i < entries->count(); ++i) {
    const kivTableObject* e = asTable(resolve(entries->get(i)));
    if (!e) continue;
    // A plain control over the entry: the keyboard reaches it as it reaches the buttons, and
    // pressing it opens the submenu as moving onto it does.
    Value table = makeTable(8, 100, 75);
    kivTableObject* t = asTable(table);
    t->put("Hot Spot", resolve(e->get("Rect")));
    // The index counts every item of "Cascade Tables", skipped non-tables included, so it matches
    // the index openCascade looks up.
    t->put(entryKey, makeInt(i));
    Value name = resolve(e->get("Accessible Name"));
    Value submenu = resolve(e->get("Submenu"));
    // The name falls back to the submenu's name when that is a string, else to the word "Submenu".
    t->put("Identifier", isString(name) ? name : isString(submenu) ? submenu : makeString("Submenu"));
    if (isString(name)) t->put("Accessible Name", name);
    asList(list)->append(makePlainControl(table));
  }
  setControlList(list);
}

void CascadeMenuDlg::controlChosen(const Value& control) {
  static const Value entryKey = makeString("Cascade Entry");
  kivControlObject* c = controlOf(control, nullptr);
  if (Value index = c ? c->property(entryKey) : kivNil; index.type() == KIV_INT_TYPE) {
    openCascade(index.asInt());
    return;
  }
  SelectDlg::controlChosen(control);
}

void CascadeMenuDlg::keyDown(KIVINT character, KIVINT flags) {
  static const Value entryKey = makeString("Cascade Entry");
  // Right opens the submenu of the entry that has the focus; Left leaves a submenu.
  kivControlObject* c = asControl(activeControl_);
  // Right with any modifier, or on a control that is not an entry, goes to SelectDlg.
  if (character == KIV_KEY_RIGHT && flags == 0 && c && c->property(entryKey).type() == KIV_INT_TYPE) {
    openCascade(c->property(entryKey).asInt());
    return;
  }
  // Only a submenu (one with parent regions) closes on Left; the first menu passes Left on.
  if (character == KIV_KEY_LEFT && flags == 0 && !parentRegions_.isNil()) {
    cancelDialog();
    return;
  }
  SelectDlg::keyDown(character, flags);
}

void CascadeMenuDlg::mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  Value keep = self();
  // The flag marks this cancel as a press outside; a parent's openCascade reads "Click Cancel"
  // from the answer and cancels itself too, ending the whole chain.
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
      // Reaching a parent menu's area outside this menu closes this submenu, returning control to
      // that parent's openCascade.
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
    const kivTableObject* e = asTable(resolve(entries->get(i)));
    if (!e) continue;
    const gfx::IntRect rect = forms::regionBox(resolve(e->get("Rect")));
    const gfx::IntRect screen{rect.x + originX_, rect.y + originY_, rect.width, rect.height};
    // Entry rectangles are form-relative and are shifted by the origin before being tested against
    // the pointer; the first entry that holds it opens.
    if (!screen.contains(x, y)) continue;
    openCascade(i);
    return;
  }
}

void CascadeMenuDlg::openCascade(KIVINT index) {
  Value keep = self();
  Value tables = lookup("Cascade Tables");
  const kivList* entries = asList(tables);
  Value entry = entries && index >= 0 && index < entries->count() ? resolve(entries->get(index)) : kivNil;
  const kivTableObject* e = asTable(entry);
  if (!e) return;
  const gfx::IntRect rect = forms::regionBox(resolve(e->get("Rect")));
  const gfx::IntRect screen{rect.x + originX_, rect.y + originY_, rect.width, rect.height};
  // What lies above and below the entry on this menu leads back here and closes the submenu.
  Value newParents = makeList(4, 100);
  // Origin (100,50), entry at y 40, height 20, width 120, menu height 200: the strip above is
  // (100,50)-(220,90) and the one below is (100,110)-(220,250).
  const KIVINT aboveHeight = screen.y - originY_;
  const KIVINT belowTop = screen.y + screen.height;
  const KIVINT belowHeight = height_ - aboveHeight - screen.height;
  if (aboveHeight != 0) asList(newParents)->append(makeRectangle(originX_, originY_, originX_ + screen.width, originY_ + aboveHeight));
  if (belowHeight != 0) asList(newParents)->append(makeRectangle(originX_, belowTop, originX_ + screen.width, belowTop + belowHeight));
  if (const kivList* parents = asList(parentRegions_)) {
    for (KIVINT k = 0; k < parents->count(); ++k) asList(newParents)->append(parents->get(k));
  }
  // openData_ is changed in place and handed to the submenu, so each level passes on its own
  // strips plus all those above.
  asTable(openData_)->put("Parent Regions", newParents);
  asTable(openData_)->put("Rollover Region", makeRectangle(screen.x, screen.y, screen.right(), screen.bottom()));

  DrawingContext* dc = forms::drawing();
  Value under;
  Value highlight = forms::imageOf(resolve(e->get("Highlight Image")));
  if (dc && !highlight.isNil()) {
    // The highlight uses form-relative coordinates; the pixels it covers are kept and put back
    // once the submenu ends.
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
  // A non-empty selection from any depth becomes this menu's selection and ends it, so it climbs
  // the whole chain; an empty one is ignored.
  if (isString(chosen) && !stringView(chosen).empty()) {
    selection_ = chosen;
    endDialog();
  } else if (answer && isTrue(answer->get("Click Cancel"))) {
    cancelDialog();
  }
}

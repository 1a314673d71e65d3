#include "guide/controls/GuideDlg.h"

#include <algorithm>
#include <string>

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/Runtime.h"

namespace {

constexpr KIVINT kReturn = 13;
constexpr KIVINT kTab = 9;
constexpr KIVINT kEscape = 27;

// A copy: a class may make its name anew on every call.
std::string classOf(kivControlObject* c) { return c ? std::string(stringView(c->className())) : std::string(); }

bool isListViewerClass(std::string_view cls) { return cls == "kivListViewer" || cls == "kivResultsListViewer"; }

}  // namespace

GuideDlg::GuideDlg(const Value& data) : kivDialogObject(data) {}

void GuideDlg::controlChosen(const Value& control) {
  Value keep = self();
  if (runControlCommand(control)) return;
  Value chosen;
  kivControlObject* c = controlOf(control, &chosen);
  if (!c) return;
  // The buttons a dialog's resource gives an "Action" rather than an identifier the class knows.
  struct DialogAction {
    std::string_view action;
    void (GuideDlg::*run)();
  };
  static constexpr DialogAction kActions[] = {{"OK", &GuideDlg::endDialog},
                                              {"CANCEL", &GuideDlg::cancelDialog},
                                              {"HELP", &GuideDlg::showHelpTopic},
                                              {"CLEAR", &GuideDlg::clearDialog}};
  Value action = resolve(c->property("Action"));
  for (const DialogAction& known : kActions) {
    if (isString(action) && stringView(action) == known.action) (this->*known.run)();
  }
  kivDialogObject::controlChosen(chosen);
}

void GuideDlg::open(const Value& data) {
  kivDialogObject::open(data);
  accepted_ = false;
}

void GuideDlg::mouseMove(KIVINT x, KIVINT y, KIVINT flags) {
  if (captureFlag_ && !activeControl_.isNil()) return;
  Value hit = controlAt(x, y);
  if (hit.object() == rolloverControl_.object()) return;
  kivFormObject::mouseMove(x, y, flags);
}

void GuideDlg::keyDown(KIVINT character, KIVINT flags) {
  Value keep = self();
  switch (character) {
    case kReturn: {
      Value active = activeControl_;
      kivControlObject* c = asControl(active);
      const std::string cls = classOf(c);
      if (c && tabbingEnabled() && isListViewerClass(cls)) kivPerform(active, "SimulateDoubleClick");
      // A button that holds the focus is what Return presses: "Cancel" with the focus ring on
      // it must not accept.
      if (c && cls == "kivButton" && c->isEnabled() && !isDone()) controlChosen(active);
      if (!isDone()) endDialog();
      return;
    }
    case kTab:
      if (tabbingEnabled()) tabToNext(flags == 0);
      return;
    case kEscape:
      cancelDialog();
      return;
    case KIV_KEY_F1:
      showHelpTopic();
      return;
    default:
      kivDialogObject::keyDown(character, flags);
  }
}

void GuideDlg::activate() {
  kivDialogObject::activate();
  RefreshRollover();
}

Value GuideDlg::result() {
  Value table = makeTable(4, 100, 75);
  asTable(table)->put("Accepted", makeBool(accepted_));
  return table;
}

void GuideDlg::endDialog() {
  accepted_ = true;
  done_ = 1;
  setCursor(kivNil);
}

void GuideDlg::cancelDialog() {
  accepted_ = false;
  done_ = 1;
  setCursor(kivNil);
}

void GuideDlg::RefreshRollover() {
  KIVINT x = 0, y = 0;
  Value hit = controlUnderPointer(&x, &y);
  kivControlObject* c = asControl(hit);
  setCursor(c && c->isEnabled() ? c->cursorAt(x - originX_, y - originY_) : kivNil);
}

bool GuideDlg::tabbingEnabled() {
  static const Value key = makeString("EnableTabbing");
  return forms::flagValue(getProperty(key));
}

bool GuideDlg::isTabbable(const Value& control) {
  kivControlObject* c = asControl(resolve(control));
  if (!c) return false;
  static const Value canActivateKey = makeString("canActivate");
  static const Value noTabKey = makeString("NoTab");
  const bool canActivate = forms::flagValue(c->getProperty(canActivateKey));
  bool tabbable = canActivate;
  if (c->hasProperty(noTabKey)) tabbable = !forms::flagValue(c->getProperty(noTabKey)) && canActivate;
  if (!tabReachesButtons() && classOf(c) == "kivButton") return false;
  return tabbable;
}

std::vector<Value> GuideDlg::tabOrder() {
  std::vector<Value> order;
  Value named = lookup("Tab Order");
  if (const kivList* given = asList(named)) {
    for (KIVINT i = 0; i < given->count(); ++i) {
      Value element = given->get(i);
      Value c = isString(element) ? controlWithIdentifier(element) : resolve(element);
      if (asControl(c)) order.push_back(c);
    }
    return order;
  }
  const kivList* list = asList(controlList_);
  if (!list) return order;
  for (KIVINT i = 0; i < list->count(); ++i) {
    Value c;
    if (controlOf(list->get(i), &c)) order.push_back(c);
  }
  // Reading order; controls without a hot spot keep their list order after the others.
  std::stable_sort(order.begin(), order.end(), [](const Value& a, const Value& b) {
    kivControlObject* ca = asControl(a);
    kivControlObject* cb = asControl(b);
    // The hot spots themselves: some controls report a smaller area inside theirs.
    const gfx::IntRect ra = forms::regionBox(resolve(ca->property("Hot Spot")));
    const gfx::IntRect rb = forms::regionBox(resolve(cb->property("Hot Spot")));
    const bool ha = !ca->property("Hot Spot").isNil(), hb = !cb->property("Hot Spot").isNil();
    if (ha != hb) return ha;
    if (ra.y != rb.y) return ra.y < rb.y;
    return ra.x < rb.x;
  });
  return order;
}

void GuideDlg::tabToNext(bool forward) {
  if (!tabbingEnabled()) return;
  Value keep = self();
  const std::vector<Value> order = tabOrder();
  const KIVINT n = static_cast<KIVINT>(order.size());
  KIVINT current = n;
  for (KIVINT i = 0; i < n; ++i) {
    if (order[static_cast<std::size_t>(i)].object() == activeControl_.object() && !activeControl_.isNil()) current = i;
  }
  KIVINT found = -1;
  KIVINT at = current;
  for (KIVINT step = 0; step <= n && n > 0; ++step) {
    // From "none" (n) forward starts at the first control and backward at the last.
    at = forward ? (at + 1 >= n ? 0 : at + 1) : (at - 1 < 0 ? n - 1 : at - 1);
    if (isTabbable(order[static_cast<std::size_t>(at)])) {
      found = at;
      break;
    }
  }
  if (found < 0) {
    kivError("TabbingEnabled but no controls are tabable.");
    return;
  }
  Value element = order[static_cast<std::size_t>(found)];
  setControlActive(element, true);
  if (asControl(element)) kivPerform(element, "Draw");
  forms::flushRelative(0, 0, width_, height_);
}

void GuideDlg::showHelpTopic() {
  Value context = lookup("Help Context ID");
  if (context.type() != KIV_INT_TYPE) return;
  if (kivApplication* app = theApplication()) app->showHelp(context.asInt());
}

bool GuideDlg::outsideBackground(KIVINT x, KIVINT y) {
  KIVINT w = width_, h = height_;
  // The picture the dialog keeps: this runs on every pointer move, and a look-up would read the
  // file again each time.
  const Value background = backgroundImage();
  if (const kivImageObject* bg = asImage(background)) {
    w = bg->width();
    h = bg->height();
  }
  return x < originX_ || y < originY_ || x - originX_ > w || y - originY_ > h;
}

GuideDlg* asGuideDlg(const Value& v) {
  return v.type() == KIV_FORM_TYPE ? dynamic_cast<GuideDlg*>(v.object()) : nullptr;
}

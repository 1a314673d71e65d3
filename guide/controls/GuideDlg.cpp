#include "guide/controls/GuideDlg.h"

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
      if (c && (tabbingEnabled() || focusShown()) && isListViewerClass(cls)) kivPerform(active, "SimulateDoubleClick");
      // A button that holds the focus is what Return presses: "Cancel" with the focus ring on
      // it must not accept, and one that does not end the dialog ("Next Day") leaves it open,
      // as its click does. On any other control Return accepts the dialog.
      if (c && cls == "kivButton" && c->isEnabled() && !isDone()) {
        controlChosen(active);
        return;
      }
      if (!isDone()) endDialog();
      return;
    }
    case kTab:
      focusKey(character, flags);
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

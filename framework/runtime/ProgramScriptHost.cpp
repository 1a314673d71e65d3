/*
 * Answers the script host's questions by reading the application's current form, the screen
 * drawing context and the platform window at the moment each call is made; nothing is kept between
 * calls. Calls that find no application or form give an empty answer, -1 or an error. controlPoint
 * looks a control up by its identifier in the form's control list, checks that it can be clicked,
 * and turns a point of its hot spot from form into media coordinates.
 */
#include "framework/runtime/ProgramScriptHost.h"

#include <cstdio>

#include "framework/forms/ControlObject.h"
#include "framework/forms/DialogObject.h"
#include "framework/forms/FormObject.h"
#include "framework/graphics/text/LayoutCheck.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/FormProtocol.h"

namespace {

// Nil gives an empty string; any other value goes through valueToText with false.
std::string text(const Value& v) { return v.isNil() ? std::string() : std::string(stringView(valueToText(v, false))); }

kivFormProtocol* currentForm() {
  kivApplication* app = theApplication();
  return app ? asForm(app->currentForm) : nullptr;
}

// A point of the control's hot spot: its centre when the hot spot holds it (a region may not),
// else the first point of a coarse scan that it does hold.
std::optional<platform::Point> pointInside(kivControlObject& control) {
  const KIVINT left = control.left();
  const KIVINT top = control.top();
  const KIVINT width = control.width();
  const KIVINT height = control.height();
  // A control with no width or no height has no point to offer.
  if (width <= 0 || height <= 0) return std::nullopt;
  const KIVINT cx = left + width / 2;
  const KIVINT cy = top + height / 2;
  if (control.containsPoint(cx, cy)) return platform::Point{cx, cy};
  // Tries every second row and column from the top-left corner: a 10 by 10 control is tried at 25
  // points, from (0, 0), (2, 0) up to (8, 8) relative to its corner.
  for (KIVINT y = top; y < top + height; y += 2) {
    for (KIVINT x = left; x < left + width; x += 2) {
      if (control.containsPoint(x, y)) return platform::Point{x, y};
    }
  }
  return std::nullopt;
}

}  // namespace

platform::Status ProgramScriptHost::saveScreenshot(const std::string& path) {
  platform::Window* window = platform_.window();
  if (!window) return platform::Error{"there is no window to take a picture of"};
  return window->saveScreenshot(path);
}

std::vector<std::string> ProgramScriptHost::currentFormNames() {
  kivFormProtocol* form = currentForm();
  if (!form) return {};
  std::vector<std::string> names{text(form->formName())};
  // The form name comes first, then the class name when the form is also registrable.
  if (auto* registrable = dynamic_cast<kivRegistrable*>(form)) names.push_back(text(registrable->className()));
  return names;
}

std::string ProgramScriptHost::shownText() {
  DrawingContext* drawing = screenDrawing();
  return drawing ? drawing->shownTexts().lines() : std::string();
}

platform::Result<platform::Point> ProgramScriptHost::controlPoint(const std::string& identifier) {
  kivApplication* app = theApplication();
  kivFormObject* form = app ? asFormObject(app->currentForm) : nullptr;
  if (!form) return platform::Error{"there is no form"};
  const kivList* controls = asList(form->controlList());
  std::string known;
  kivControlObject* found = nullptr;
  for (KIVINT i = 0; controls && i < controls->count(); ++i) {
    // Lists often name their controls by reference.
    kivControlObject* control = asControl(resolve(controls->elements()[i]));
    // Unresolvable entries and controls without an identifier are neither matched nor listed.
    if (!control) continue;
    const std::string name = text(controlIdentifier(control->self()));
    if (name.empty()) continue;
    // When identifiers repeat, the first control in list order wins; every named control is still
    // listed for the error message, as "ok", "cancel".
    if (name == identifier && !found) found = control;
    known += (known.empty() ? "\"" : ", \"") + name + "\"";
  }
  const std::string where = " on \"" + text(form->formName()) + "\"";
  if (!found) {
    return platform::Error{"no control has that \"Identifier\"" + where + "; " +
                           (known.empty() ? std::string("it has no named controls") : "its controls are " + known)};
  }
  if (!found->isEnabled()) return platform::Error{"the control is disabled or hidden" + where};
  const std::optional<platform::Point> inside = pointInside(*found);
  if (!inside) return platform::Error{"the control has no hot spot to click" + where};
  // Hot spots are in form coordinates; the script clicks in media coordinates.
  return platform::Point{inside->x + form->originX(), inside->y + form->originY()};
}

std::vector<std::string> ProgramScriptHost::layoutProblems() {
  DrawingContext* drawing = screenDrawing();
  kivApplication* app = theApplication();
  kivFormObject* form = app ? asFormObject(app->currentForm) : nullptr;
  if (!drawing || !form) return {};
  LayoutScope scope;
  scope.origin = {int(form->originX()), int(form->originY())};
  scope.screen = {0, 0, int(drawing->mediaWidth()), int(drawing->mediaHeight())};
  // Only a dialog gets a dialog rectangle, placed at the form's origin with the form's own width
  // and height; the screen is the whole media area either way.
  if (asDialog(app->currentForm)) scope.dialog = gfx::IntRect{scope.origin.x, scope.origin.y, int(form->width()), int(form->height())};
  return checkLayout(drawing->shownTexts(), scope);
}

void ProgramScriptHost::requestQuit() { ::requestQuit(); }

std::string ProgramScriptHost::focusedName() {
  kivApplication* app = theApplication();
  kivFormObject* form = app ? asFormObject(app->currentForm) : nullptr;
  kivControlObject* focused = form ? asControl(form->activeControl()) : nullptr;
  return focused ? focused->accessibleName() : std::string();
}

std::vector<std::string> ProgramScriptHost::focusNames() {
  kivApplication* app = theApplication();
  kivFormObject* form = app ? asFormObject(app->currentForm) : nullptr;
  std::vector<std::string> names;
  if (!form) return names;
  for (const Value& control : form->focusOrder()) names.push_back(asControl(control)->accessibleName());
  return names;
}

std::vector<std::string> ProgramScriptHost::focusIds() {
  kivApplication* app = theApplication();
  kivFormObject* form = app ? asFormObject(app->currentForm) : nullptr;
  std::vector<std::string> ids;
  if (!form) return ids;
  for (const Value& control : form->focusOrder()) {
    kivControlObject* c = asControl(control);
    const std::string id = text(controlIdentifier(control));
    // A control without an identifier is known by its accessible name.
    ids.push_back(id.empty() ? c->accessibleName() : id);
  }
  return ids;
}

int ProgramScriptHost::focusIndex() {
  kivApplication* app = theApplication();
  kivFormObject* form = app ? asFormObject(app->currentForm) : nullptr;
  // -1 also when the active control is not in the focus order; controls are matched by object
  // identity, not by value.
  if (!form || form->activeControl().isNil()) return -1;
  const std::vector<Value> order = form->focusOrder();
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i].object() == form->activeControl().object()) return static_cast<int>(i);
  }
  return -1;
}

bool ProgramScriptHost::inDialog() {
  kivApplication* app = theApplication();
  return app && asDialog(app->currentForm) != nullptr;
}

void ProgramScriptHost::note(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

// The message is not used here; the run is only asked to quit.
void ProgramScriptHost::scriptFailed(const std::string&) { ::requestQuit(); }

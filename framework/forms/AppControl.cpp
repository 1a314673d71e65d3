/*
 * Gives the library's controls their shared behaviour over kivControlObject: a property table that
 * adds a computed "canActivate", activation without a redraw, deactivation that runs its hook and
 * then redraws, the rollover cursor and the way to the current form. Pictures named by a property
 * or by the form's background are turned into images through forms::imageOf(resolve(...)), and
 * picture keeps one per key.
 */
#include "framework/forms/AppControl.h"

#include "framework/forms/FormObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Resources.h"

const ControlProperties& AppControl::properties() const {
  static const ControlProperties table = ControlProperties::of<AppControl>(
      "AppControl", &kivControlObject::properties(),
      {{"canActivate", [](AppControl& c) { return makeBool(c.canActivate()); }}});
  return table;
}

bool AppControl::hasProperty(const Value& key) {
  // "canActivate" has a declared reader, so the base would answer true for every control; this
  // answers from the data table alone.
  if (isString(key) && stringView(key) == "canActivate") {
    const kivTableObject* t = asTable(data());
    return t && t->contains(key);
  }
  return kivControlObject::hasProperty(key);
}

void AppControl::activate() { putBoolProperty("Active", true); }

void AppControl::deactivate() {
  // The hook runs while "Active" is still true; the draw after the store shows the control without
  // its focus.
  beforeDeactivate();
  putBoolProperty("Active", false);
  draw();
}

Value AppControl::cursor() {
  Value c = loadResource("RolloverCursor");
  return c.type() == KIV_CURSOR_TYPE ? c : kivNil;
}

Value AppControl::parentForm() const {
  kivApplication* app = theApplication();
  return app ? app->currentForm : kivNil;
}

Value AppControl::parentBackground() const {
  kivFormObject* form = currentForm();
  if (!form) return kivNil;
  static const Value key = makeString("Background Image");
  return form->hasProperty(key) ? form->getProperty(key) : kivNil;
}

Value AppControl::parentBackgroundImage() const {
  Value named = parentBackground();
  if (named.isNil()) return kivNil;
  // The form keeps the picture its own property names; anything else is loaded.
  static const Value key = makeString("Background Image");
  kivFormObject* form = currentForm();
  // parentBackground is virtual: when an override names something other than the form's own
  // property, that value is loaded instead.
  if (form && valueEquals(named, form->getProperty(key))) return form->backgroundImage();
  return forms::imageOf(resolve(named));
}

Value AppControl::picture(std::string_view key) const {
  Value named = property(key);
  auto kept = pictures_.find(key);
  if (kept != pictures_.end() && valueEquals(kept->second.named, named)) return kept->second.image;
  Value image = forms::imageOf(resolve(named));
  // Only images are kept; a failed load drops a stale entry, so the next call tries to load again.
  if (asImage(image)) {
    pictures_.insert_or_assign(std::string(key), KeptPicture{named, image});
  } else if (kept != pictures_.end()) {
    pictures_.erase(kept);
  }
  return image;
}

void AppControl::chooseActive() {
  Value form = parentForm();
  kivFormObject* f = asFormObject(form);
  if (!f) return;
  f->noteControlChosen();
  // A copy: choosing may close the form, which lets go of its active control.
  Value active = f->activeControl();
  f->controlChosen(active);
}

/*
 * Checks whether the chosen control is one of the screen's own commands before GuideForm handles
 * it. The buttons are refreshed afterwards only for such a command, and only while this screen is
 * still current.
 */
#include "guide/shell/ListScreenForm.h"

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormObject.h"
#include "framework/object/String.h"

void ListScreenForm::controlChosen(const Value& control) {
  Value keep = self();
  const Value id = controlIdentifier(control);
  const bool own = isString(id) && commands()->declaresItself(stringView(id));
  GuideForm::controlChosen(control);
  if (own && currentFormObject() == this) refreshButtons();
}

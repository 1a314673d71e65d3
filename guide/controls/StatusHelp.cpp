/*
 * Shows and hides the form's shared tooltip for a control's status text. enter sends the tip
 * "Show" with a list of x, y and the text, and returns the empty string as its token; in every
 * other case it returns nil. leave sends "Hide" only for a non-nil token, so a rollover that
 * showed nothing hides nothing.
 */
#include "guide/controls/StatusHelp.h"

#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/runtime/Application.h"

namespace statushelp {

Value enter(kivControlObject& control, KIVINT x, KIVINT y) {
  if (!getFlagSetting("ShowStatusHelp", false)) return kivNil;
  Value tip = forms::findResourceQuietly("Form ToolTip");
  Value text = resolve(control.property("Status Help"));
  if (tip.isNil() || !isString(text)) return kivNil;
  kivControlObject* t = asControl(tip);
  if (!t || stringView(t->className()) != "kivToolTip") {
    kivTypeError("kivToolTipPointer(kivToolTip)", 1);
    return kivNil;
  }
  Value where = makeList(3, 100);
  asList(where)->append(makeInt(x));
  asList(where)->append(makeInt(y));
  asList(where)->append(text);
  kivPerform(tip, "Show", where);
  return emptyString();
}

void leave(const Value& token) {
  if (token.isNil()) return;
  Value tip = forms::findResourceQuietly("Form ToolTip");
  if (asControl(tip)) kivPerform(tip, "Hide");
}

}  // namespace statushelp

#include "framework/forms/Perform.h"

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormObject.h"
#include "framework/object/Error.h"
#include "framework/object/String.h"

Value kivPerform(const Value& target0, const Value& action, const Value& data) {
  // The object stays alive while it acts, even if the action lets go of the last other holder.
  Value target = resolve(target0);
  if (kivControlObject* control = asControl(target)) return control->perform(action, data);
  if (kivFormObject* form = asFormObject(target)) return form->perform(action, data);
  kivTypeError("kivPerform(frmOrCtrl,action,data)", 1);
  return kivNil;
}

Value kivPerform(const Value& target, std::string_view action, const Value& data) {
  return kivPerform(target, makeString(action), data);
}

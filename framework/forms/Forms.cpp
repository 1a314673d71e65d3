/*
 * Supplies the forms layer's makers and hooks to the runtime. A factory chooses dialog or plain
 * form from a table's "Class". The registry gets its form maker, control maker and navigation. The
 * encoders read a form's or control's property table.
 */
#include "framework/forms/Forms.h"

#include "framework/forms/ControlObject.h"
#include "framework/forms/DialogObject.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormObject.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Navigation.h"

Value makePlainForm(const Value& data) {
  const kivTableObject* t = asTable(data);
  // Data that is not a table, or a table whose "Class" is not a string, gives a plain
  // kivFormObject.
  const Value cls = t ? resolve(t->get("Class")) : kivNil;
  if (isString(cls) && stringView(cls) == "kivDialogObject") return Value::wrap(KIV_FORM_TYPE, new kivDialogObject(data));
  return Value::wrap(KIV_FORM_TYPE, new kivFormObject(data));
}

FormClasses formClasses() {
  return {makePlainForm, makePlainControl, [](const Value& name, const Value& data) { goToForm(name, data); }};
}

void installForms(ValueFactories& factories) {
  // The encoding writes a form or control as its property table; the stand-ins of values read
  // before this point still answer through the defaults.
  auto fallbackForm = defaultValueFactories().form.properties;
  // The captured default answers for any value asFormObject rejects. The fallback is read from
  // defaultValueFactories, not from `factories`, so installing twice still ends at the default.
  factories.form.properties = [fallbackForm](const Value& v) {
    if (const kivFormObject* form = asFormObject(v)) return form->data();
    return fallbackForm(v);
  };
  auto fallbackControl = defaultValueFactories().control.properties;
  factories.control.properties = [fallbackControl](const Value& v) {
    if (const kivControlObject* control = asControl(v)) return control->data();
    return fallbackControl(v);
  };
}

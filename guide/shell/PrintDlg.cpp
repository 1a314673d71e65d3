#include "guide/shell/PrintDlg.h"

#include "framework/forms/ControlObject.h"
#include "framework/forms/Perform.h"
#include "framework/graphics/print/Printing.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

Value PrintDlg::className() const {
  static const Value name = makeString("PrintDlg");
  return name;
}

Value PrintDlg::newInstance(const Value& data) { return Value::wrap(KIV_FORM_TYPE, new PrintDlg(data)); }

void PrintDlg::open(const Value& data) {
  GuideDlg::open(data);
  const kivTableObject* t = asTable(data);
  graphics_ = t ? t->get("Graphics Enabled") : kivNil;
  Value description = t ? t->get("Job Description") : kivNil;
  if (isString(description)) {
    if (Value label = resolve(lookup("Desc Label")); asControl(label)) kivPerform(label, "setText", description);
  }
}

void PrintDlg::controlChosen(const Value& control) {
  Value keep = self();
  kivControlObject* c = asControl(resolve(control));
  Value id = c ? resolve(c->property("Identifier")) : kivNil;
  if (isString(id) && stringView(id) == "Print Setup") {
    printing::printerSetup();
    return;
  }
  GuideDlg::controlChosen(control);
}

Value PrintDlg::result() {
  Value r = GuideDlg::result();
  // The graphics choice is kept as it was: nothing printed depends on it, so the dialog offers
  // none, and an accepted dialog must not turn it off.
  if (kivTableObject* t = asTable(r); t && accepted_) t->put("Graphics Enabled", makeBool(isTrue(graphics_)));
  return r;
}

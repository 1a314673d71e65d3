#include "guide/shell/PrintDlg.h"

#include "framework/forms/ControlObject.h"
#include "framework/forms/Perform.h"
#include "framework/graphics/print/Printing.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

void PrintDlg::open(const Value& data) {
  GuideDlg::open(data);
  const kivTableObject* t = asTable(data);
  graphics_ = t ? t->get("Graphics Enabled") : kivNil;
  Value description = t ? t->get("Job Description") : kivNil;
  if (isString(description)) {
    if (Value label = resolve(lookup("Desc Label")); asControl(label)) kivPerform(label, "setText", description);
  }
}

const FormCommands* PrintDlg::commands() const {
  using D = PrintDlg;
  static const FormCommands table = FormCommands::of<D>("PrintDlg", GuideDlg::commands(), {
      {"Print Setup", [](D&, const Value&) -> Value {
         printing::printerSetup();
         return kivNil;
       }},
  });
  return &table;
}

Value PrintDlg::result() {
  Value r = GuideDlg::result();
  // The graphics choice is kept as it was: nothing printed depends on it, so the dialog offers
  // none, and an accepted dialog must not turn it off.
  if (kivTableObject* t = asTable(r); t && accepted_) t->put("Graphics Enabled", makeBool(isTrue(graphics_)));
  return r;
}

#include "guide/controls/MessageDlg.h"

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "framework/forms/RunDialog.h"
#include "framework/object/Error.h"
#include "framework/object/String.h"

void MessageDlg::open(const Value& data) {
  GuideDlg::open(data);
  if (!isString(data)) return;
  Value label = resolve(lookup("Message Text"));
  kivControlObject* c = asControl(label);
  if (!c || stringView(c->className()) != "TextLabel") {
    kivTypeError("TextLabelPointer(TextCtrl)", 1);
    return;
  }
  kivPerform(label, "setText", data);
  forms::flushRelative(0, 0, width_, height_);
}

void MessageDlg::controlChosen(const Value& control) {
  Value keep = self();
  Value chosen;
  kivControlObject* c = controlOf(control, &chosen);
  if (!c) return;
  Value identifier = controlIdentifier(c->self());
  if (isString(identifier) && stringView(identifier) == "OK") {
    endDialog();
  } else if (isString(identifier) && stringView(identifier) == "Cancel") {
    cancelDialog();
  } else {
    GuideDlg::controlChosen(chosen);
  }
}

void ShowMessage(const Value& text) { runDialog(makeString("MessageDlg"), text); }

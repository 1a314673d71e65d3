/*
 * Opens the message dialog and, when given a string, puts it into the dialog's "Message Text"
 * label through "setText", then flushes the whole dialog. The command table adds OK, which ends
 * the dialog, and Cancel, which cancels it.
 */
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
  // Only a control of class TextLabel takes the text; anything else reports a type error for
  // argument 1 and shows no message.
  if (!c || stringView(c->className()) != "TextLabel") {
    kivTypeError("TextLabelPointer(TextCtrl)", 1);
    return;
  }
  kivPerform(label, "setText", data);
  forms::flushRelative(0, 0, width_, height_);
}

const FormCommands* MessageDlg::commands() const {
  static const FormCommands table = FormCommands::of<MessageDlg>(
      "MessageDlg", GuideDlg::commands(), {{"OK", &MessageDlg::endDialog}, {"Cancel", &MessageDlg::cancelDialog}});
  return &table;
}

void ShowMessage(const Value& text) { runDialog(makeString("MessageDlg"), text); }

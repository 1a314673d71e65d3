#include "framework/forms/RunDialog.h"

#include "framework/forms/DialogObject.h"
#include "framework/object/Error.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"

Value runDialog(const Value& dialogOrName, const Value& data) {
  kivApplication* app = theApplication();
  Value dialog = dialogOrName.type() == KIV_FORM_TYPE ? dialogOrName : loadResource(dialogOrName);
  kivDialogObject* d = asDialog(dialog);
  // Only a dialog ever ends its loop; any other form would hold the program forever.
  if (!d || !app) {
    kivError(messageWith("Cannot find dialog named '", dialogOrName) + "'");
    return kivNil;
  }
  if (app->currentForm.object() == d) {
    kivError(messageWith("Dialog is already running: ", d->name()));
    return kivNil;
  }

  Value underneath = app->currentForm;
  // A dialog the keyboard opened starts with its focus shown, so that the keys go on from there.
  const kivFormObject* caller = asFormObject(underneath);
  const bool fromKeyboard = caller && caller->focusShown();
  if (kivFormProtocol* form = asForm(underneath)) form->deactivate();
  app->currentForm = dialog;
  d->open(data);
  if (fromKeyboard && !d->isDone() && app->currentForm.object() == d) d->showKeyboardFocus();

  while (!d->isDone()) {
    // A dialog run from inside another that took the program's quit ends this one too, rather
    // than leaving it waiting for input that will never come.
    if (quitFlag()) {
      d->setDone(1);
      break;
    }
    kivEvent event = nextEvent(KIV_EVENT_ANY, -1);
    if (!app->dispatchEvent(event)) {
      quitFlag() = true;
      d->setDone(1);
    }
  }

  Value result = d->result();
  d->close();
  app->currentForm = underneath;
  if (kivFormProtocol* form = asForm(underneath)) form->activate();
  return result;
}

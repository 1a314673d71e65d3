#include "framework/forms/FormNavigation.h"

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/History.h"
#include "framework/forms/Perform.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Resources.h"

namespace {

bool isInHistory(kivFormObject& form) {
  static const Value key = makeString("Include In History");
  Value v = form.getProperty(key);
  return !v.isNil() && kivBool(v).asInt() != 0;
}

// `updateLeaving`: write the leaving form's state into the current entry first. Back, forward
// and jumps do that themselves before they move the position, so that the state of the form
// being left lands in its own entry and not in the one being opened.
void navigateFrom(const Value& target, const Value& data, bool record, bool updateLeaving) {
  kivApplication* app = theApplication();
  if (!app) return;
  // The form being left stays alive until this step is over, whoever else lets it go.
  Value current = app->currentForm;
  if (kivFormObject* form = asFormObject(current)) {
    const bool recorded = isInHistory(*form);
    if (recorded && updateLeaving) updateHistoryEntry(form->historyState());
    const kivFormObject* targetForm = asFormObject(target);
    Value targetName = targetForm ? targetForm->name() : target;
    if (valueEquals(form->name(), targetName)) {
      form->reopen(data);
      if (record && recorded) pushHistory(form->name(), form->historyState());
      updateHistoryButtons();
      forms::flushScreen();
      return;
    }
    form->close();
  } else if (kivFormProtocol* other = asForm(current)) {
    other->close();
  }

  app->currentForm = kivNil;
  Value next = target.type() == KIV_FORM_TYPE ? target : loadResource(target);
  // A name may name a name.
  if (!next.isNil() && next.type() != KIV_FORM_TYPE) next = loadResource(next);
  if (kivFormObject* form = asFormObject(next)) {
    app->currentForm = next;
    form->open(data);
    if (record && isInHistory(*form)) pushHistory(form->name(), form->historyState());
  } else {
    kivError(messageWith("Cannot find form named '", target) + "'");
  }
  updateHistoryButtons();
  forms::flushScreen();
}

// Opens the entry at the current position without recording it.
void openCurrentEntry() {
  const kivList* entry = asList(historyEntry(historyIndex()));
  Value name = entry && entry->count() > 0 ? entry->get(0) : kivNil;
  Value state = entry && entry->count() > 1 ? entry->get(1) : kivNil;
  navigateFrom(name, state, false, false);
}

// The leaving form's state goes into its own entry before the position moves.
void recordLeavingForm() {
  if (kivFormObject* form = currentFormObject(); form && isInHistory(*form)) {
    updateHistoryEntry(form->historyState());
  }
}

}  // namespace

void goToForm(const Value& nameOrForm, const Value& data) { navigateFrom(nameOrForm, data, true, true); }

void navigate(const Value& nameOrForm, const Value& data, bool record) { navigateFrom(nameOrForm, data, record, true); }

void goBack(bool truncate) {
  if (!canGoBack()) return;
  recordLeavingForm();
  setHistoryIndex(historyIndex() - 1);
  if (truncate) truncateHistory();
  openCurrentEntry();
}

void goForward() {
  if (!canGoForward()) return;
  recordLeavingForm();
  setHistoryIndex(historyIndex() + 1);
  openCurrentEntry();
}

void jumpTo(KIVINT index) {
  if (index < 0 || index >= historyLength()) return;
  recordLeavingForm();
  setHistoryIndex(index);
  openCurrentEntry();
}

void updateHistoryButtons() {
  Value back = forms::findResourceQuietly("Go Back Button");
  Value forward = forms::findResourceQuietly("Go Forward Button");
  kivControlObject* backButton = asControl(back);
  kivControlObject* forwardButton = asControl(forward);
  if (!backButton || !forwardButton) return;
  backButton->setEnabled(canGoBack());
  forwardButton->setEnabled(canGoForward());
  kivPerform(back, "Draw");
  kivPerform(forward, "Draw");
}

void recordContentChange(bool correctHistory) {
  kivFormObject* form = currentFormObject();
  if (!form || !isInHistory(*form)) return;
  if (correctHistory) {
    updateHistoryEntry(form->historyState());
  } else {
    pushHistory(form->name(), form->historyState());
  }
  updateHistoryButtons();
}

Value waitCursor() { return loadResource("WaitCursor"); }

Value rolloverCursor() { return loadResource("RolloverCursor"); }

/*
 * Runs the pop-up menu's life. open sets up the base dialog, then finishOpen resets the
 * click-cancel flag and the selection, relabels genre entries and disables the buttons listed in
 * the open data. Choosing a control records its identifier as the selection and ends the dialog. A
 * press outside the background sets the click-cancel flag and cancels before the base dialog
 * handles the same press. result adds both values to the table the base dialog builds, so it
 * reports whatever the last open and the last choice left.
 */
#include "guide/controls/SelectDlg.h"

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

SelectDlg::SelectDlg(const Value& data) : GuideDlg(data), selection_(emptyString()) {}

void SelectDlg::open(const Value& data) {
  GuideDlg::open(data);
  finishOpen(data);
}

void SelectDlg::finishOpen(const Value& data) {
  clickCancel_ = 0;
  nameGenres();
  // The open data may be anything; only a table's "Disabled List", and only when it resolves to a
  // list, is read.
  if (const kivTableObject* t = asTable(data)) {
    if (const kivList* disabled = asList(resolve(t->get("Disabled List")))) {
      for (KIVINT i = 0; i < disabled->count(); ++i) {
        Value found = controlWithIdentifier(disabled->get(i));
        // Identifiers with no control are skipped without an error; a control that is not a
        // kivButton raises a type error and stays enabled.
        if (found.isNil()) continue;
        kivControlObject* c = asControl(found);
        if (!c || stringView(c->className()) != "kivButton") {
          kivTypeError("kivButtonPointer(textFieldCtrl)", 1);
          continue;
        }
        c->setEnabled(false);
      }
    }
  }
  // Cleared here as well as in the constructor, so a reopened menu never reports the previous
  // choice.
  selection_ = emptyString();
}

void SelectDlg::nameGenres() {
  // A menu of genres names each entry whose Identifier is a genre's code as the disc's
  // catalogue names it ("GenreMap"), so that a menu never spells a genre its own way.
  if (!forms::isBooleanTrue(lookup("Genre Menu"))) return;
  const kivTableObject* names = asTable(forms::findResourceQuietly("GenreMap"));
  const kivList* controls = asList(controlList_);
  if (!names || !controls) return;
  static const Value identifier = makeString("Identifier");
  static const Value label = makeString("Label");
  for (KIVINT i = 0; i < controls->count(); ++i) {
    kivControlObject* c = controlOf(controls->get(i), nullptr);
    Value name = c ? names->get(c->getProperty(identifier)) : kivNil;
    if (isString(name)) c->putProperty(label, name);
  }
}

void SelectDlg::controlChosen(const Value& control) {
  Value keep = self();
  Value chosen;
  kivControlObject* c = controlOf(control, &chosen);
  if (!c) return;
  Value identifier = controlIdentifier(c->self());
  // A control with no identifier still ends the menu, with the empty string as its selection.
  selection_ = identifier.isNil() ? emptyString() : identifier;
  endDialog();
}

void SelectDlg::mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  Value keep = self();
  if (outsideBackground(x, y)) {
    clickCancel_ = 1;
    cancelDialog();
  }
  // The base mouseDown runs even after the cancel.
  kivDialogObject::mouseDown(x, y, flags, clicks);
}

Value SelectDlg::result() {
  Value table = GuideDlg::result();
  // Relies on the base result being a table; asTable is not checked here.
  asTable(table)->put("Click Cancel", makeBool(clickCancel_ != 0));
  asTable(table)->put("Selection", selection_);
  return table;
}

#include "guide/shell/HistoryDlg.h"

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/History.h"
#include "framework/forms/Perform.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/ListViewer.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

using namespace guidekey;

Value HistoryDlg::className() const {
  static const Value name = makeString(kHistoryDlg);
  return name;
}

Value HistoryDlg::newInstance(const Value& data) { return Value::wrap(KIV_FORM_TYPE, new HistoryDlg(data)); }

void HistoryDlg::open(const Value& data) {
  GuideDlg::open(data);
  GuideApplication* app = theGuide();
  const KIVINT length = historyLength();
  Value items = makeList();
  for (KIVINT i = length - 1; i >= 0; --i) {
    Value entry = historyEntry(i);
    kivList* pair = asList(entry);
    const char* problem = nullptr;
    Value text;
    if (!pair || pair->count() < 2) {
      problem = "Invalid List Error";
    } else if (kivTableObject* state = asTable(pair->get(1)); !state) {
      problem = "No Table Error";
    } else if (text = state->get(kHistoryText); !isString(text)) {
      problem = "No Text Error";
    }
    if (problem) {
      Value message = app ? app->AppTableEntry(problem) : kivNil;
      kivError(isString(message) ? message : makeString(problem));
      return;
    }
    asList(items)->append(text);
  }
  Value viewer = resolve(lookup(kHistoryList));
  auto* list = dynamic_cast<kivListViewer*>(asControl(viewer));
  if (!list) return;
  list->setList(items, false);
  // The current screen is chosen at first.
  if (length > 0) list->selectIndex(length - historyIndex() - 1, false, false);
  list->draw();
  setControlActive(viewer, true);
}

KIVINT HistoryDlg::chosenPosition() {
  auto* list = dynamic_cast<kivListViewer*>(asControl(resolve(lookup(kHistoryList))));
  const KIVINT length = historyLength();
  const KIVINT row = list ? list->currentIndex() : -1;
  if (row < 0 || row >= length) return -1;
  return length - row - 1;
}

Value HistoryDlg::result() {
  Value r = GuideDlg::result();
  kivTableObject* t = asTable(r);
  const KIVINT position = chosenPosition();
  if (t && position >= 0) {
    kivList* entry = asList(historyEntry(position));
    t->put(kJumpForm, entry ? entry->get(0) : kivNil);
    t->put(kJumpTable, entry ? entry->get(1) : kivNil);
    t->put(kJumpIndex, makeInt(position));
  }
  return r;
}

#include "guide/shell/HistoryDlg.h"

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/History.h"
#include "framework/forms/Perform.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/ListViewer.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

using namespace guidekey;

namespace {

// The caption of a history entry: its state's "History Text". Screens of the framework's plain
// forms keep no state; such an entry is shown by the form's own "History Text", or its name,
// rather than ending the program over a caption.
Value entryCaption(const Value& entry, GuideApplication* app) {
  kivList* pair = asList(entry);
  if (!pair || pair->count() < 1) {
    Value text = app ? app->AppTableEntry("Invalid List Error") : kivNil;
    return isString(text) ? text : makeString("?");
  }
  if (kivTableObject* state = asTable(pair->get(1))) {
    Value text = state->get(kHistoryText);
    if (isString(text)) return text;
  }
  Value name = pair->get(0);
  if (!isString(name)) return makeString("?");
  Value named = forms::findResourceQuietly(stringView(name));
  // A form of a resource file is named by its file.
  if (named.isNil() && findMediaFile(stringView(name))) named = loadResource(stringView(name));
  if (kivFormObject* form = asFormObject(named)) {
    Value text = form->getProperty(makeString(kHistoryText));
    if (isString(text)) return text;
  }
  return name;
}

}  // namespace

void HistoryDlg::open(const Value& data) {
  GuideDlg::open(data);
  GuideApplication* app = theGuide();
  const KIVINT length = historyLength();
  Value items = makeList();
  for (KIVINT i = length - 1; i >= 0; --i) asList(items)->append(entryCaption(historyEntry(i), app));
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

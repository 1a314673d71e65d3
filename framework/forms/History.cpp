/*
 * Keeps the navigation history in a table on the application, with a "List" of two-element [name,
 * state] entries and an integer "Index". Each accessor fetches the table anew, and entries() makes
 * a list when "List" is not one. Callers see a nil entry, index -1 or length 0 when there is no
 * application.
 */
#include "framework/forms/History.h"

#include "framework/object/List.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"

namespace {

kivTableObject* table() { return asTable(historyTable()); }

// The entry list, made when the table lacks one.
kivList* entries() {
  kivTableObject* t = table();
  if (!t) return nullptr;
  Value list = t->get("List");
  if (!asList(list)) {
    list = makeList(16, 100);
    t->put("List", list);
  }
  return asList(list);
}

Value makeEntry(const Value& name, const Value& state) {
  Value entry = makeList(2, 100);
  asList(entry)->append(name);
  asList(entry)->append(state);
  return entry;
}

// Pops until the count is index + 1. A count of 5 with index 2 leaves three entries, and index -1
// empties the list.
void dropAfter(kivList& list, KIVINT index) {
  while (list.count() > index + 1) list.pop();
}

}  // namespace

Value historyTable() {
  kivApplication* app = theApplication();
  if (!app) return kivNil;
  if (!asTable(app->history)) {
    app->history = makeTable();
    asTable(app->history)->put("List", makeList(16, 100));
    asTable(app->history)->put("Index", makeInt(-1));
  }
  return app->history;
}

KIVINT historyIndex() {
  kivTableObject* t = table();
  const Value* index = t ? t->find(std::string_view("Index")) : nullptr;
  return index && index->type() == KIV_INT_TYPE ? index->asInt() : -1;
}

KIVINT historyLength() {
  kivList* list = entries();
  return list ? list->count() : 0;
}

Value historyEntry(KIVINT index) {
  kivList* list = entries();
  if (!list || index < 0 || index >= list->count()) return kivNil;
  return list->get(index);
}

void setHistoryIndex(KIVINT index) {
  kivTableObject* t = table();
  if (!t || index < 0 || index >= historyLength()) return;
  t->put("Index", makeInt(index));
}

bool canGoBack() { return historyIndex() > 0; }

bool canGoForward() {
  const KIVINT length = historyLength();
  // With length 3, index 1 can go forward and index 2 cannot.
  return length > 0 && historyIndex() < length - 1;
}

void pushHistory(const Value& name, const Value& state) {
  kivList* list = entries();
  if (!list) return;
  dropAfter(*list, historyIndex());
  list->append(makeEntry(name, state));
  // With 200 entries and the current one at 199, a push makes 201. The list is swapped for the
  // result of right(kHistoryLimit) and fetched again, because the old pointer is no longer the
  // stored list. Index then becomes 199.
  if (list->count() > kHistoryLimit) {
    table()->put("List", list->right(kHistoryLimit));
    list = entries();
  }
  table()->put("Index", makeInt(list->count() - 1));
}

void updateHistoryEntry(const Value& state) {
  kivList* list = entries();
  const KIVINT index = historyIndex();
  if (!list || index < 0 || index >= list->count()) return;
  const kivList* old = asList(list->get(index));
  Value name = old && old->count() > 0 ? old->get(0) : kivNil;
  // A fresh entry replaces the old one rather than changing its state in place. An entry that is
  // not a list, or is empty, gets nil as its name.
  list->put(index, makeEntry(name, state));
}

void truncateHistory() {
  if (kivList* list = entries()) dropAfter(*list, historyIndex());
}

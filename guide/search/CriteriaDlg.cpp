#include "guide/search/CriteriaDlg.h"

#include <algorithm>
#include <vector>

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "guide/search/TableCopy.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Resources.h"

Value CriteriaDlg::control(std::string_view name) {
  Value c = resolve(lookup(name));
  return c.type() == KIV_CONTROL_TYPE ? c : kivNil;
}

Value CriteriaDlg::performOn(std::string_view name, std::string_view action, const Value& data) {
  Value c = control(name);
  return c.isNil() ? kivNil : kivPerform(c, action, data);
}

Value CriteriaDlg::propertyOf(std::string_view name, std::string_view key) {
  kivControlObject* c = asControl(control(name));
  return c ? c->getProperty(makeString(key)) : kivNil;
}

void CriteriaDlg::putOn(std::string_view name, std::string_view key, const Value& value) {
  if (kivControlObject* c = asControl(control(name))) c->putProperty(makeString(key), value);
}

void CriteriaDlg::focusFirst() {
  if (!layout().focus) return;
  Value c = control(layout().focus);
  if (!c.isNil()) setControlActive(c, true);
}

std::vector<KIVINT> CriteriaDlg::SelectedPositions(const Value& selection) {
  std::vector<KIVINT> positions;
  const kivTableObject* t = asTable(selection);
  if (!t) return positions;
  for (KIVINT i = t->firstIndex(); i >= 0; i = t->nextIndex(i)) {
    Value key = t->keyAt(i);
    if (key.is(KIV_INT_TYPE)) positions.push_back(key.asInt());
  }
  std::sort(positions.begin(), positions.end());
  return positions;
}

void CriteriaDlg::open(const Value& data) {
  GuideDlg::open(data);
  for (const CriteriaList& list : layout().lists) putOn(list.control, "List", resolve(lookup(list.items)));
  fillLists();
  if (const kivTableObject* group = asTable(data)) {
    for (const CriteriaEntry& e : layout().entries) {
      Value text = group->get(e.key);
      putOn(e.control, "String Value", isString(text) ? text : makeString(""));
    }
    for (const CriteriaCheck& c : layout().checks) performOn(c.control, "Select", makeBool(isTrue(group->get(c.key))));
    for (const CriteriaList& list : layout().lists) {
      // A copy: the list edits its selection in place, and a cancelled dialog must not change
      // the group the search keeps.
      Value selection = group->get(list.indexesKey);
      if (asTable(selection)) putOn(list.control, "Selected Indexes", copyTable(selection));
    }
    loadMore(*group);
  }
  draw();
  forms::flushScreen();
  focusFirst();
}

void CriteriaDlg::clearDialog() {
  for (const CriteriaEntry& e : layout().entries) putOn(e.control, "String Value", makeString(""));
  for (const CriteriaCheck& c : layout().checks) performOn(c.control, "Select", makeBool(false));
  for (const CriteriaList& list : layout().lists) performOn(list.control, "Select None");
  clearMore();
  draw();
  forms::flushScreen();
  focusFirst();
}

Value CriteriaDlg::result() {
  Value r = GuideDlg::result();
  Value values = makeTable();
  kivTableObject* v = asTable(values);
  for (const CriteriaEntry& e : layout().entries) {
    Value text = propertyOf(e.control, "String Value");
    v->put(e.key, isString(text) ? text : makeString(""));
  }
  for (const CriteriaCheck& c : layout().checks) v->put(c.key, makeBool(isTrue(performOn(c.control, "IsSelected"))));
  for (const CriteriaList& list : layout().lists) {
    Value selection = propertyOf(list.control, "Selected Indexes");
    v->put(list.indexesKey, asTable(selection) ? copyTable(selection) : selection);
    if (!asTable(selection)) continue;
    Value itemsValue = resolve(lookup(list.items));
    const kivList* items = asList(itemsValue);
    Value chosen = makeList();
    for (KIVINT p : SelectedPositions(selection)) {
      if (!items || p < 0 || p >= items->count()) continue;
      Value item = items->get(p);
      asList(chosen)->append(list.itemsAsText && !isString(item) ? valueToText(item, false) : item);
    }
    v->put(list.valuesKey, chosen);
  }
  addValues(*v);
  if (kivTableObject* t = asTable(r)) t->put("Values", values);
  return r;
}

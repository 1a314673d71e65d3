/*
 * Describes the shopping-list criteria dialog to its CriteriaDlg base: a single checkbox, with no
 * entries, no lists and no entry named. className and newInstance let the class registry make
 * instances.
 */
#include "guide/search/SearchShoppingListDlg.h"

#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"

namespace {

constexpr CriteriaCheck kChecks[] = {
    {"Shopping List Checkbox", "Shopping List"}};

}  // namespace

Value SearchShoppingListDlg::className() const {
  static const Value name = makeString("SearchShoppingListDlg");
  return name;
}

Value SearchShoppingListDlg::newInstance(const Value& data) { return Value::wrap(KIV_FORM_TYPE, new SearchShoppingListDlg(data)); }

const CriteriaLayout& SearchShoppingListDlg::layout() const {
  // Unlike the song dialog, which names its entry in the last slot, this layout leaves that slot
  // null because it has no entry.
  static const CriteriaLayout fields{std::span<const CriteriaEntry>(), kChecks, std::span<const CriteriaList>(), nullptr};
  return fields;
}

void registerSearchShoppingListDlg() { registerClass(new SearchShoppingListDlg(makeTable())); }

/*
 * Supplies the genre and style criteria dialog: a class name, a factory and a layout of two lists
 * with no entries or check boxes. It stores the chosen items under "Genre ID List" and "Style ID
 * List", which SearchDescription turns back into names.
 */
#include "guide/search/SearchCategoryDlg.h"

#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"

namespace {

constexpr CriteriaList kLists[] = {
    {"Genre List", "Genre List Items", "Genre Indexes", "Genre ID List", false},
    {"Style List", "Style List Items", "Style Indexes", "Style ID List", false}};

}  // namespace

Value SearchCategoryDlg::className() const {
  static const Value name = makeString("SearchCategoryDlg");
  return name;
}

Value SearchCategoryDlg::newInstance(const Value& data) { return Value::wrap(KIV_FORM_TYPE, new SearchCategoryDlg(data)); }

const CriteriaLayout& SearchCategoryDlg::layout() const {
  // The last field is null here, where the band layout names an entry.
  static const CriteriaLayout fields{std::span<const CriteriaEntry>(), std::span<const CriteriaCheck>(), kLists, nullptr};
  return fields;
}

void registerSearchCategoryDlg() { registerClass(new SearchCategoryDlg(makeTable())); }

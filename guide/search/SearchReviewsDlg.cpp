/*
 * Describes the reviews criteria dialog to its CriteriaDlg base: six checkboxes, one for each kind
 * of review or article, with no entries, no lists and no entry named in the layout's last slot.
 * className and newInstance let the class registry make instances, and registerSearchReviewsDlg
 * registers one built on an empty table.
 */
#include "guide/search/SearchReviewsDlg.h"

#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"

namespace {

// Each pair names a checkbox control and the criteria field it stands for.
constexpr CriteriaCheck kChecks[] = {
    {"QEM Review Checkbox", "QEM Review"},
    {"Tallyrank Review Checkbox", "Tallyrank Review"},
    {"QEM Article Checkbox", "QEM Article"},
    {"Tallyrank Article Checkbox", "Tallyrank Article"},
    {"Musician Article Checkbox", "Musician Article"},
    {"KIV Article Checkbox", "KIV Article"}};

}  // namespace

Value SearchReviewsDlg::className() const {
  static const Value name = makeString("SearchReviewsDlg");
  return name;
}

// A new dialog on the given data, wrapped as a form value.
Value SearchReviewsDlg::newInstance(const Value& data) { return Value::wrap(KIV_FORM_TYPE, new SearchReviewsDlg(data)); }

const CriteriaLayout& SearchReviewsDlg::layout() const {
  static const CriteriaLayout fields{std::span<const CriteriaEntry>(), kChecks, std::span<const CriteriaList>(), nullptr};
  return fields;
}

void registerSearchReviewsDlg() { registerClass(new SearchReviewsDlg(makeTable())); }

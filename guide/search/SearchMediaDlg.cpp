/*
 * Describes the media criteria dialog to its CriteriaDlg base: four checkboxes, no entries, no
 * lists, and no entry named in the layout's last slot. className and newInstance let the class
 * registry make instances, and registerSearchMediaDlg registers one built on an empty table.
 */
#include "guide/search/SearchMediaDlg.h"

#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"

namespace {

// Each pair names a checkbox control and the criteria field it stands for.
constexpr CriteriaCheck kChecks[] = {
    {"Audio Clip Checkbox", "Audio Clip"},
    {"Video Clip Checkbox", "Video Clip"},
    {"Album Cover Checkbox", "Album Cover"},
    {"Artist Photo Checkbox", "Artist Photo"}};

}  // namespace

Value SearchMediaDlg::className() const {
  static const Value name = makeString("SearchMediaDlg");
  return name;
}

Value SearchMediaDlg::newInstance(const Value& data) { return Value::wrap(KIV_FORM_TYPE, new SearchMediaDlg(data)); }

const CriteriaLayout& SearchMediaDlg::layout() const {
  static const CriteriaLayout fields{std::span<const CriteriaEntry>(), kChecks, std::span<const CriteriaList>(), nullptr};
  return fields;
}

void registerSearchMediaDlg() { registerClass(new SearchMediaDlg(makeTable())); }

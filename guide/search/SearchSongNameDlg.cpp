/*
 * Describes the song-title criteria dialog to its CriteriaDlg base: a single entry tied to the
 * Song Name field, with no checkboxes or lists. className and newInstance let the class registry
 * make instances.
 */
#include "guide/search/SearchSongNameDlg.h"

#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"

namespace {

constexpr CriteriaEntry kEntries[] = {
    {"Song Name Entry", "Song Name"}};

}  // namespace

Value SearchSongNameDlg::className() const {
  static const Value name = makeString("SearchSongNameDlg");
  return name;
}

Value SearchSongNameDlg::newInstance(const Value& data) { return Value::wrap(KIV_FORM_TYPE, new SearchSongNameDlg(data)); }

const CriteriaLayout& SearchSongNameDlg::layout() const {
  // The last slot names the same entry that kEntries declares.
  static const CriteriaLayout fields{kEntries, std::span<const CriteriaCheck>(), std::span<const CriteriaList>(), "Song Name Entry"};
  return fields;
}

void registerSearchSongNameDlg() { registerClass(new SearchSongNameDlg(makeTable())); }

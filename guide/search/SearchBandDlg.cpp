/*
 * Supplies the band criteria dialog: a class name, a factory and a fixed layout of three text
 * entries and two lists. Its value keys, such as "Band Name", "Related Artists" and "Nationality
 * Query Strings", are the ones SearchDescription reads from the band group.
 */
#include "guide/search/SearchBandDlg.h"

#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"

namespace {

constexpr CriteriaEntry kEntries[] = {
    {"Band Name Entry", "Band Name"},
    {"Related Artist Entry", "Related Artists"},
    {"Influential Artist Entry", "Influential Artists"}};
constexpr CriteriaList kLists[] = {
    {"Nationality List", "Nationality Display List", "Nationality Indexes", "Nationality Query Strings", true},
    {"Instrument List", "Instrument Display List", "Instrument Indexes", "Instrument Query Strings", true}};

}  // namespace

Value SearchBandDlg::className() const {
  static const Value name = makeString("SearchBandDlg");
  return name;
}

Value SearchBandDlg::newInstance(const Value& data) { return Value::wrap(KIV_FORM_TYPE, new SearchBandDlg(data)); }

const CriteriaLayout& SearchBandDlg::layout() const {
  // Built once, on the first call; the layout has no check boxes, and its last field names the
  // band name entry.
  static const CriteriaLayout fields{kEntries, std::span<const CriteriaCheck>(), kLists, "Band Name Entry"};
  return fields;
}

void registerSearchBandDlg() { registerClass(new SearchBandDlg(makeTable())); }

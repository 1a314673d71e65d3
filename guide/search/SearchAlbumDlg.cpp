/*
 * An album criteria dialog that carries the album entries, check boxes and additional-information
 * list itself, with member functions for the decade combo and the query. className and newInstance
 * tie instances to the SearchAlbumDlg name. fillLists, loadMore and clearMore set and reset the
 * decade combo; addValues adds the additional-information query and the chosen decade to the
 * returned values.
 */
#include "guide/search/SearchAlbumDlg.h"

#include "framework/forms/ControlObject.h"
#include "framework/forms/Perform.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Resources.h"

namespace {

constexpr CriteriaEntry kEntries[] = {
    {"Album Title Entry", "Album Title"},
    {"Record Label Entry", "Record Label"}};
constexpr CriteriaCheck kChecks[] = {
    {"Global Pick Checkbox", "Global Pick"},
    {"Local Pick Checkbox", "Local Pick"}};
constexpr CriteriaList kLists[] = {
    {"Additional Info List", "Flag Display List", "Additional Info Indexes", "Additional Info Strings", true}};

}  // namespace

Value SearchAlbumDlg::className() const {
  static const Value name = makeString("SearchAlbumDlg");
  return name;
}

Value SearchAlbumDlg::newInstance(const Value& data) { return Value::wrap(KIV_FORM_TYPE, new SearchAlbumDlg(data)); }

const CriteriaLayout& SearchAlbumDlg::layout() const {
  static const CriteriaLayout fields{kEntries, kChecks, kLists, "Album Title Entry"};
  return fields;
}

void SearchAlbumDlg::fillLists() {
  performOn("Release Decade ComboBox", "Set List But Don't Redraw", resolve(lookup("Decade List")));
}

void SearchAlbumDlg::loadMore(const kivTableObject& group) {
  // A stored index that is not an integer falls back to 0.
  putOn("Release Decade ComboBox", "Selected Index", group.get("Year Index").is(KIV_INT_TYPE) ? group.get("Year Index") : makeInt(0));
}

void SearchAlbumDlg::clearMore() { putOn("Release Decade ComboBox", "Selected Index", makeInt(0)); }

// Positions come in ascending order, and those outside the return list are skipped; with nothing
// usable selected the result is "", not an empty group.
std::string SearchAlbumDlg::AdditionalInfoQuery(const Value& selection, const Value& returnList) {
  const std::vector<KIVINT> positions = SelectedPositions(selection);
  const kivList* words = asList(returnList);
  std::string query;
  for (KIVINT p : positions) {
    if (!words || p < 0 || p >= words->count()) continue;
    Value word = words->get(p);
    query += isString(word) ? std::string(stringView(word)) : std::string(stringView(valueToText(word, false)));
    query += " ";
  }
  return query.empty() ? std::string() : " ( " + query + " ) ";
}

// The selection must already be in values; only a table adds the query.
void SearchAlbumDlg::addValues(kivTableObject& values) {
  Value selection = values.get("Additional Info Indexes");
  if (asTable(selection)) {
    values.put("Additional Info Query", makeString(AdditionalInfoQuery(selection, resolve(lookup("Flag Return List")))));
  }
  const KIVINT year = kivIntValue(propertyOf("Release Decade ComboBox", "Selected Index"));
  values.put("Year Index", makeInt(year));
  Value decadeList = resolve(lookup("Decade List"));
  const kivList* decades = asList(decadeList);
  // Year String is stored only for decade indexes 1 to count-1; index 0 stores only Year Index.
  if (year >= 1 && decades && year < decades->count()) values.put("Year String", decades->get(year));
}

// Registers a prototype instance made over an empty table.
void registerSearchAlbumDlg() { registerClass(new SearchAlbumDlg(makeTable())); }

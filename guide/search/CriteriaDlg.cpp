/*
 * Drives the seven criteria dialogs from one table of layouts. The registered class name picks the
 * entries, check boxes and lists, plus optional hooks, which the album layout uses for its decade
 * combo and additional-information query. open copies a criteria group into the controls,
 * clearDialog resets them, and result reads them back into a new group under "Values". Controls
 * are reached by name through lookup, and each helper does nothing, or returns nil, when the name
 * does not resolve to a control.
 */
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
#include "framework/forms/RegisterClass.h"
#include "framework/runtime/Resources.h"

namespace {

// The album dialog's decades and the query words of its additional information.
constexpr const char* kDecadeCombo = "Release Decade ComboBox";

void albumFillLists(CriteriaDlg& dlg) {
  // Sets the decade combo's list without redrawing it; open draws the whole dialog after all
  // controls are filled.
  dlg.performOn(kDecadeCombo, "Set List But Don't Redraw", resolve(dlg.lookup("Decade List")));
}

void albumLoadMore(CriteriaDlg& dlg, const kivTableObject& group) {
  // A stored index that is not an integer falls back to 0.
  dlg.putOn(kDecadeCombo, "Selected Index", group.get("Year Index").is(KIV_INT_TYPE) ? group.get("Year Index") : makeInt(0));
}

void albumClearMore(CriteriaDlg& dlg) { dlg.putOn(kDecadeCombo, "Selected Index", makeInt(0)); }

void albumAddValues(CriteriaDlg& dlg, kivTableObject& values) {
  // result stores the list's selection in values before calling this hook, and only a table
  // selection produces the query.
  Value selection = values.get("Additional Info Indexes");
  if (asTable(selection)) {
    values.put("Additional Info Query",
               makeString(CriteriaDlg::AdditionalInfoQuery(selection, resolve(dlg.lookup("Flag Return List")))));
  }
  // Year String is stored only for indexes 1 to count-1, so index 0 or an out-of-range index
  // stores only Year Index; with five decades, index 2 stores decades[2].
  const KIVINT year = kivIntValue(dlg.propertyOf(kDecadeCombo, "Selected Index"));
  values.put("Year Index", makeInt(year));
  Value decadeList = resolve(dlg.lookup("Decade List"));
  const kivList* decades = asList(decadeList);
  if (year >= 1 && decades && year < decades->count()) values.put("Year String", decades->get(year));
}

constexpr CriteriaEntry kAlbumEntries[] = {{"Album Title Entry", "Album Title"}, {"Record Label Entry", "Record Label"}};
constexpr CriteriaCheck kAlbumChecks[] = {{"Global Pick Checkbox", "Global Pick"}, {"Local Pick Checkbox", "Local Pick"}};
// itemsAsText keeps the display names of the chosen items.
constexpr CriteriaList kAlbumLists[] = {
    {"Additional Info List", "Flag Display List", "Additional Info Indexes", "Additional Info Strings", true}};

constexpr CriteriaEntry kBandEntries[] = {{"Band Name Entry", "Band Name"},
                                          {"Related Artist Entry", "Related Artists"},
                                          {"Influential Artist Entry", "Influential Artists"}};
constexpr CriteriaList kBandLists[] = {
    {"Nationality List", "Nationality Display List", "Nationality Indexes", "Nationality Query Strings", true},
    {"Instrument List", "Instrument Display List", "Instrument Indexes", "Instrument Query Strings", true}};

// Genre and Style keep the items themselves rather than their text, and BuildQuery reads these as
// integer ids.
constexpr CriteriaList kCategoryLists[] = {{"Genre List", "Genre List Items", "Genre Indexes", "Genre ID List", false},
                                           {"Style List", "Style List Items", "Style Indexes", "Style ID List", false}};

constexpr CriteriaEntry kSongEntries[] = {{"Song Name Entry", "Song Name"}};

constexpr CriteriaCheck kMediaChecks[] = {{"Audio Clip Checkbox", "Audio Clip"},
                                          {"Video Clip Checkbox", "Video Clip"},
                                          {"Album Cover Checkbox", "Album Cover"},
                                          {"Artist Photo Checkbox", "Artist Photo"}};

constexpr CriteriaCheck kReviewChecks[] = {{"QEM Review Checkbox", "QEM Review"},
                                           {"Tallyrank Review Checkbox", "Tallyrank Review"},
                                           {"QEM Article Checkbox", "QEM Article"},
                                           {"Tallyrank Article Checkbox", "Tallyrank Article"},
                                           {"Musician Article Checkbox", "Musician Article"},
                                           {"KIV Article Checkbox", "KIV Article"}};

constexpr CriteriaCheck kShoppingChecks[] = {{"Shopping List Checkbox", "Shopping List"},
                                             {"Favourites Checkbox", "Favourites"}};

// layout() takes the first entry whose className matches, so an entry repeating an earlier name
// would never be used.
const CriteriaLayout kLayouts[] = {
    {"SearchAlbumDlg", kAlbumEntries, kAlbumChecks, kAlbumLists, "Album Title Entry", albumFillLists, albumLoadMore,
     albumClearMore, albumAddValues},
    {"SearchBandDlg", kBandEntries, {}, kBandLists, "Band Name Entry"},
    {"SearchCategoryDlg", {}, {}, kCategoryLists},
    {"SearchSongNameDlg", kSongEntries, {}, {}, "Song Name Entry"},
    {"SearchMediaDlg", {}, kMediaChecks, {}},
    {"SearchReviewsDlg", {}, kReviewChecks, {}},
    {"SearchShoppingListDlg", {}, kShoppingChecks, {}},
};

// A dialog made under no name of the table shows nothing of its own.
const CriteriaLayout kNoLayout{""};

}  // namespace

std::span<const CriteriaLayout> criteriaLayouts() { return kLayouts; }

void registerCriteriaDialogs() {
  // Every name in the table is registered as the same CriteriaDlg class.
  for (const CriteriaLayout& layout : kLayouts) registerClassAs<CriteriaDlg>(layout.className);
}

const CriteriaLayout& CriteriaDlg::layout() const {
  // Linear search by the name the instance was made under. An unknown name gives kNoLayout, whose
  // empty spans, null focus and null hooks mean open, clearDialog and result touch no controls.
  const Value name = className();
  for (const CriteriaLayout& layout : kLayouts)
    if (stringView(name) == layout.className) return layout;
  return kNoLayout;
}

// Words are taken in ascending position, and positions outside the return list are skipped;
// selection {4, 1} over [a, b, c, d, e] gives " ( b e  ) ".
std::string CriteriaDlg::AdditionalInfoQuery(const Value& selection, const Value& returnList) {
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

Value CriteriaDlg::control(std::string_view name) {
  Value c = resolve(lookup(name));
  // Anything the name resolves to that is not a control is treated as absent.
  return c.type() == KIV_CONTROL_TYPE ? c : kivNil;
}

Value CriteriaDlg::performOn(std::string_view name, std::string_view action, const Value& data) {
  Value c = control(name);
  // Returns nil without performing when the control is missing.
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
  // A layout without a focus control leaves the focus where it is.
  if (!layout().focus) return;
  Value c = control(layout().focus);
  if (!c.isNil()) setControlActive(c, true);
}

std::vector<KIVINT> CriteriaDlg::SelectedPositions(const Value& selection) {
  std::vector<KIVINT> positions;
  const kivTableObject* t = asTable(selection);
  if (!t) return positions;
  // Only integer keys count as positions; the values in the table are ignored.
  for (KIVINT i = t->firstIndex(); i >= 0; i = t->nextIndex(i)) {
    Value key = t->keyAt(i);
    if (key.is(KIV_INT_TYPE)) positions.push_back(key.asInt());
  }
  // Sorting gives callers the list order regardless of the table's key order.
  std::sort(positions.begin(), positions.end());
  return positions;
}

void CriteriaDlg::open(const Value& data) {
  GuideDlg::open(data);
  // Lists get their items before any selection is restored, whether or not data is a group.
  for (const CriteriaList& list : layout().lists) putOn(list.control, "List", resolve(lookup(list.items)));
  if (layout().fillLists) layout().fillLists(*this);
  // With nil data, the entries, checks and selections keep what the resource gave them.
  if (const kivTableObject* group = asTable(data)) {
    for (const CriteriaEntry& e : layout().entries) {
      Value text = group->get(e.key);
      // A missing or non-string entry shows as empty text.
      putOn(e.control, "String Value", isString(text) ? text : makeString(""));
    }
    for (const CriteriaCheck& c : layout().checks) performOn(c.control, "Select", makeBool(isTrue(group->get(c.key))));
    for (const CriteriaList& list : layout().lists) {
      // A copy: the list edits its selection in place, and a cancelled dialog must not change
      // the group the search keeps.
      Value selection = group->get(list.indexesKey);
      if (asTable(selection)) putOn(list.control, "Selected Indexes", copyTable(selection));
    }
    // The hook runs after the shared controls, so it can override any of them.
    if (layout().loadMore) layout().loadMore(*this, *group);
  }
  // The focus is given only after the dialog has been drawn and flushed.
  draw();
  forms::flushScreen();
  focusFirst();
}

void CriteriaDlg::clearDialog() {
  for (const CriteriaEntry& e : layout().entries) putOn(e.control, "String Value", makeString(""));
  for (const CriteriaCheck& c : layout().checks) performOn(c.control, "Select", makeBool(false));
  // Also resets the lists' selections, while their items stay in place.
  for (const CriteriaList& list : layout().lists) performOn(list.control, "Select None");
  if (layout().clearMore) layout().clearMore(*this);
  draw();
  forms::flushScreen();
  focusFirst();
}

Value CriteriaDlg::result() {
  // The base result is kept as is, and "Values" is added to it only when it is a table.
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
    // The selection is copied, so later edits in the list do not reach the returned group. A
    // selection that is not a table is stored as is, and no values list is made for it.
    v->put(list.indexesKey, asTable(selection) ? copyTable(selection) : selection);
    if (!asTable(selection)) continue;
    Value itemsValue = resolve(lookup(list.items));
    const kivList* items = asList(itemsValue);
    Value chosen = makeList();
    // Items are read in ascending position, and positions past the end of the item list are
    // skipped.
    for (KIVINT p : SelectedPositions(selection)) {
      if (!items || p < 0 || p >= items->count()) continue;
      Value item = items->get(p);
      // Only items that are not strings are converted, and only for lists marked itemsAsText.
      asList(chosen)->append(list.itemsAsText && !isString(item) ? valueToText(item, false) : item);
    }
    v->put(list.valuesKey, chosen);
  }
  // The hook runs last, so it can read the values just stored, such as the additional-information
  // selection.
  if (layout().addValues) layout().addValues(*this, *v);
  if (kivTableObject* t = asTable(r)) t->put("Values", values);
  return r;
}

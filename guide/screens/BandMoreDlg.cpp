/*
 * Turns an artist record's associations and credits into three lists of text entries, each with an
 * optional id to jump to, and shows one list at a time in one of two list viewers. open runs
 * collect first, then showList, which picks the viewer for the list and fills its rows. The list
 * commands go to chooseShownRow, and the menu button goes to listMenuCommand, which either runs
 * CreditSelectDlg or steps through the lists with nextList. All of these read shown_, which only
 * showList sets. result adds the jump only when chooseRow stored an id, and draw lays the decade
 * badges over the base drawing.
 */
#include "guide/screens/BandMoreDlg.h"

#include "discformat/Database.h"
#include "framework/forms/ControlObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/RunDialog.h"
#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "guide/controls/ListViewer.h"
#include "guide/screens/DiscographyDlg.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

namespace {

// Indexed by Which. Influences and related share the one "Related List" viewer, so switching
// between those two only refills its rows.
const char* const kListKeys[3] = {"Credit List", "Related List", "Related List"};
// Text keys for naming each list, indexed by Which; the matching kLabelFallbacks entry is passed
// to AppText alongside each key.
const char* const kLabelKeys[3] = {"DisplayStringCredits", "DisplayStringInfluences", "DisplayStringRelated"};
const char* const kLabelFallbacks[3] = {"Credits", "Influences", "Related"};
// What the credit menu's entries are called, and what its "Disabled List" names.
const char* const kMenuNames[3] = {"Credits", "Influences", "Related"};

// A null table or a value that is not a string gives an empty string, so callers only need to test
// for emptiness.
std::string textOf(const kivTableObject* t, const char* key) {
  Value v = t ? t->get(key) : kivNil;
  return isString(v) ? std::string(stringView(v)) : std::string();
}

// -1 stands for a missing or non-integer value, and callers treat any negative result as "no
// reference".
KIVINT intOf(const kivTableObject* t, const char* key) {
  Value v = t ? t->get(key) : kivNil;
  return v.is(KIV_INT_TYPE) ? v.asInt() : -1;
}

std::string appText(const char* key, const char* fallback) {
  GuideApplication* app = theGuide();
  return app ? app->AppText(key, fallback) : std::string(fallback);
}

}  // namespace

bool BandMoreDlg::hasData() const { return !lists_[0].empty() || !lists_[1].empty() || !lists_[2].empty(); }

// All three lists are cleared first, so collecting for another record never mixes in old entries.
// decades_ falls back to a single space when DECADE is missing, which matches no digit in
// drawDecades.
void BandMoreDlg::collect(const Value& record) {
  for (auto& list : lists_) list.clear();
  const kivTableObject* artist = asTable(record);
  Value decade = artist ? artist->get("DECADE") : kivNil;
  decades_ = isString(decade) ? std::string(stringView(decade)) : std::string(" ");
  GuideApplication* app = theGuide();
  Database* db = app ? asDatabase(app->database()) : nullptr;
  // Without a database the decades are still kept, but all lists stay empty.
  if (!artist || !db) return;

  // An association whose artist is not on the disc has no name to show, so it is left out.
  const kivList* links = asList(artist->get("ASSOCIATION"));
  // Association TYPE 1 or 3 goes to related and TYPE 2 to influences; any other type is dropped.
  // The entry id is the other artist's P_ID, used for the band form jump.
  for (KIVINT i = 0; links && i < links->count(); ++i) {
    const kivTableObject* link = asTable(links->get(i));
    const KIVINT other = intOf(link, "P_ID_REF");
    if (other < 0) continue;
    const Value found = db->FetchByKey("NAME", "NAME P_ID", makeInt(other));
    const std::string name = textOf(asTable(found), "NAME");
    if (name.empty()) continue;
    const KIVINT type = intOf(link, "TYPE");
    if (type == 1 || type == 3) lists_[kRelated].push_back({name, other});
    if (type == 2) lists_[kInfluences].push_back({name, other});
  }

  // A credit on an album missing from the disc keeps its role, as plain text that cannot be
  // jumped to.
  const kivList* credits = asList(artist->get("CREDIT"));
  // Entry text is the album row, then " (artist name)" when the album has a NAME, then ": role".
  // For example, row "R", name "N" and role "P" give "R (N): P" with the A_ID as id. An unknown
  // album gives just "P" with id -1, and a credit with neither album nor role is skipped.
  for (KIVINT i = 0; credits && i < credits->count(); ++i) {
    const kivTableObject* credit = asTable(credits->get(i));
    const KIVINT album = intOf(credit, "A_ID");
    Entry entry;
    const KIVINT n = album >= 0 ? db->RecordNumberFor("ALBUM A_ID", makeInt(album)) : -1;
    if (n >= 0) {
      const Value record = db->GetRecord("ALBUM", n);
      if (asTable(record)) {
        entry.text = DiscographyDlg::RowFor(record);
        const std::string artistName = textOf(asTable(record), "NAME");
        if (!artistName.empty()) entry.text += " (" + artistName + ")";
        entry.id = album;
      }
    }
    const KIVINT role = intOf(credit, "D_ID");
    const Value desc = role >= 0 ? db->FetchByKey("DESC", "DESC D_ID", makeInt(role)) : Value();
    const std::string roleText = textOf(asTable(desc), "DESC");
    if (!roleText.empty()) entry.text += (entry.text.empty() ? "" : ": ") + roleText;
    if (entry.text.empty()) continue;
    lists_[kCredits].push_back(std::move(entry));
  }
}

// dynamic_cast gives null for a missing name or a control of another class, so every caller checks
// the pointer.
kivListViewer* BandMoreDlg::listNamed(const char* name) {
  return dynamic_cast<kivListViewer*>(asControl(resolve(lookup(name))));
}

kivListViewer* BandMoreDlg::shownViewer() { return listNamed(kListKeys[shown_]); }

// shown_ is set first because nextList and shownViewer read it. The other viewer is hidden, the
// rows are rebuilt from the entries' text, and the first row is selected only when there is one.
void BandMoreDlg::showList(Which which) {
  shown_ = which;
  kivListViewer* credits = listNamed("Credit List");
  kivListViewer* related = listNamed("Related List");
  kivListViewer* shownList = which == kCredits ? credits : related;
  kivListViewer* other = which == kCredits ? related : credits;
  if (other) other->putProperty(makeString("Hidden"), makeBool(true));
  if (shownList) {
    shownList->putProperty(makeString("Hidden"), makeBool(false));
    shownList->setEnabled(true);
    Value rows = makeList();
    for (const Entry& e : lists_[which]) asList(rows)->append(makeString(e.text));
    shownList->setList(rows, false);
    if (!lists_[which].empty()) shownList->selectIndex(0, false, false);
  }
  // The list shown is named beside the title; the button keeps naming what it does. Only
  // without the menu on the disc does the button step to the next list, and then it names that
  // list, the one a press will show.
  if (kivControlObject* caption = asControl(resolve(lookup("Shown List Label")))) {
    caption->perform(makeString("setText"), makeString(appText(kLabelKeys[which], kLabelFallbacks[which])));
  }
  GuideApplication* app = theGuide();
  // When the menu screen exists, the button keeps its own label.
  if (app && app->screenAvailable("CreditSelectDlg")) return;
  if (kivControlObject* menu = asControl(resolve(lookup("List Menu Button")))) {
    const Which next = nextList();
    // The label changes only when some other list has entries.
    if (next != which) menu->perform(makeString("setLabel"), makeString(appText(kLabelKeys[next], kLabelFallbacks[next])));
  }
}

// Tries shown+1 and shown+2, then step 3 wraps back to shown_ itself. For example, with related
// shown (2), credits empty and influences filled: step 1 gives 0, which is empty, and step 2 gives
// 1, influences.
BandMoreDlg::Which BandMoreDlg::nextList() const {
  for (int step = 1; step <= 3; ++step) {
    const Which next = static_cast<Which>((shown_ + step) % 3);
    if (!lists_[next].empty()) return next;
  }
  return shown_;
}

// When every list is empty, the related viewer shows one disabled message row, credits is hidden,
// and Goto and the menu are disabled. chooseShownRow also checks hasData, so the message row can
// never be chosen. Otherwise the first list with entries is shown, in the order credits,
// influences, related, and given focus.
void BandMoreDlg::open(const Value& data) {
  GuideDlg::open(data);
  collect(data);
  if (!hasData()) {
    showList(kRelated);
    if (kivListViewer* related = listNamed("Related List")) {
      Value rows = makeList();
      asList(rows)->append(makeString(appText("DisplayStringNoData", "Nothing more is known about this artist.")));
      related->setList(rows, false);
      related->setEnabled(false);
    }
    if (kivListViewer* credits = listNamed("Credit List")) {
      credits->setEnabled(false);
      credits->putProperty(makeString("Hidden"), makeBool(true));
    }
    if (kivControlObject* goTo = asControl(resolve(lookup("Goto Button")))) goTo->setEnabled(false);
    if (kivControlObject* menu = asControl(resolve(lookup("List Menu Button")))) menu->setEnabled(false);
  } else {
    showList(!lists_[kCredits].empty() ? kCredits : !lists_[kInfluences].empty() ? kInfluences : kRelated);
    setControlActive(resolve(lookup(kListKeys[shown_])), true);
  }
  draw();
}

// Out-of-range rows and entries without an id return false and leave the dialog open. Credits jump
// to the album form with the A_ID, and the other lists jump to the band form with the P_ID. Both
// fields are set before endDialog so that result can read them.
bool BandMoreDlg::chooseRow(KIVINT row) {
  const std::vector<Entry>& list = lists_[shown_];
  if (row < 0 || row >= static_cast<KIVINT>(list.size())) return false;
  const Entry& entry = list[static_cast<std::size_t>(row)];
  if (entry.id < 0) return false;
  jumpType_ = shown_ == kCredits ? guidekey::kAlbumForm : guidekey::kBandForm;
  jumpId_ = entry.id;
  endDialog();
  return true;
}

const FormCommands* BandMoreDlg::commands() const {
  using D = BandMoreDlg;
  // Built once. Every list choice goes to one handler, which reads whichever list is shown.
  static const FormCommands table = FormCommands::of<D>(
      "BandMoreDlg", GuideDlg::commands(),
      {{"Credits", &D::chooseShownRow}, {"Related", &D::chooseShownRow}, {"Goto", &D::chooseShownRow},
       {"List Menu", &D::listMenuCommand}});
  return &table;
}

void BandMoreDlg::chooseShownRow() {
  kivListViewer* list = shownViewer();
  if (list && hasData()) chooseRow(list->currentIndex());
}

void BandMoreDlg::listMenuCommand() {
  if (GuideApplication* app = theGuide(); app && app->screenAvailable("CreditSelectDlg")) {
    chooseListFromMenu(*app);
    return;
  }
  // Without the menu on the disc, the button steps to the next list that has entries.
  const Which next = nextList();
  if (next == shown_) return;
  showList(next);
  setControlActive(resolve(lookup(kListKeys[shown_])), true);
  draw();
}

void BandMoreDlg::chooseListFromMenu(GuideApplication& app) {
  // Each empty list is disabled in the menu by its menu name, and the menu is placed at the last
  // pointer position.
  Value disabled = makeList();
  for (int which = 0; which < 3; ++which) {
    if (lists_[which].empty()) asList(disabled)->append(makeString(kMenuNames[which]));
  }
  Value data = makeTable();
  asTable(data)->put("X Offset", makeInt(app.lastPointerX));
  asTable(data)->put("Y Offset", makeInt(app.lastPointerY));
  asTable(data)->put("Disabled List", disabled);
  Value keep = self();
  Value result = runDialog(makeString("CreditSelectDlg"), data);
  const kivTableObject* r = asTable(result);
  Value selection = r ? r->get("Selection") : kivNil;
  if (!isString(selection)) return;
  // A selection that matches no menu name, or that names an empty list, changes nothing.
  for (int which = 0; which < 3; ++which) {
    if (stringView(selection) != kMenuNames[which] || lists_[which].empty()) continue;
    showList(static_cast<Which>(which));
    setControlActive(resolve(lookup(kListKeys[shown_])), true);
    draw();
  }
}

void BandMoreDlg::draw() {
  GuideDlg::draw();
  drawDecades();
}

// The origin is moved to the dialog's origin so that the rects from the app table count from the
// dialog, and it is restored afterwards. Each digit from 3 to 9 found in decades_ draws "<digit>0s
// Image" at "<digit>0s Rect". For example, "67" draws the 60s and 70s badges. An entry with no
// image or a rect width of zero or less is skipped.
void BandMoreDlg::drawDecades() {
  GuideApplication* app = theGuide();
  DrawingContext* dc = forms::drawing();
  if (!app || !dc) return;
  gfx::Point previous = dc->setOrigin(originX(), originY());
  for (char digit = '3'; digit <= '9'; ++digit) {
    if (decades_.find(digit) == std::string::npos) continue;
    const std::string decade = std::string(1, digit) + "0s";
    Value image = forms::imageOf(app->AppTableEntry(decade + " Image"));
    const gfx::IntRect rect = forms::regionBox(app->AppTableEntry(decade + " Rect"));
    if (!asImage(image) || rect.width <= 0) continue;
    dc->drawImage(image, rect.x, rect.y, 0, 0, 0, 0);
    forms::flushRelative(rect.x, rect.y, rect.width, rect.height);
  }
  dc->setOrigin(previous.x, previous.y);
}

// The jump keys are added only for an accepted dialog after chooseRow stored an id of zero or
// more.
Value BandMoreDlg::result() {
  Value r = GuideDlg::result();
  kivTableObject* t = asTable(r);
  if (t && accepted_ && jumpId_ >= 0) {
    t->put("Jump Type", makeString(jumpType_));
    t->put("Jump ID", makeInt(jumpId_));
  }
  return r;
}


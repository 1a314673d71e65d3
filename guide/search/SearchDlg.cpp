/*
 * Runs the guide's search dialog: a keyword entry, album and band result lists, a message line of
 * offers and a scrolling description of the criteria in force. open copies the stored criteria,
 * and ResetSearch searches once. After that, keys that change the text start a timer and tick
 * searches when typing pauses, while Return, Search and the criteria dialogs search at once.
 * RunSearch saves the keyword and results into criteria_, queries the database, narrows the hits
 * by shopping list and favourites, then refreshes the message, lists and description. Choosing a
 * hit records it and ends the dialog; result returns criteria_ with the jump.
 */
#include "guide/search/SearchDlg.h"

#include <algorithm>
#include <vector>

#include "discformat/Database.h"
#include "discformat/KeywordText.h"
#include "discformat/PostingLists.h"
#include "discformat/Vocabulary.h"
#include "framework/forms/ControlObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "framework/forms/RunDialog.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/graphics/text/RichText.h"
#include "framework/graphics/text/RichTextDrawing.h"
#include "framework/graphics/text/RichTextLayout.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/ListViewer.h"
#include "guide/controls/MessageDlg.h"
#include "guide/controls/TextField.h"
#include "guide/favourites/Favourites.h"
#include "guide/search/BuildQuery.h"
#include "guide/search/SearchDescription.h"
#include "guide/search/SearchOffers.h"
#include "guide/search/TableCopy.h"
#include "guide/shell/GuideApplication.h"

namespace {

constexpr KIVINT kReturn = 13;
constexpr KIVINT kEscape = 27;
constexpr KIVINT kTab = 9;
// The key code that takes the first offer in the message line.
constexpr KIVINT kTakeOfferKey = 2 * KIV_KEY_F1;
// Values of focusedList_ and of typingList; 0 means neither list.
constexpr KIVINT kAlbumList = 1;
constexpr KIVINT kBandList = 2;

// Any value other than kAlbumList names the band list.
const char* listName(KIVINT list) { return list == kAlbumList ? "Album Results List" : "Band Results List"; }

// Null when there is no application or its database is not one; callers pass the result on or test
// it for null.
Database* database() {
  GuideApplication* app = theGuide();
  return app ? asDatabase(app->database()) : nullptr;
}

// A value that is not a list counts as 0 hits.
KIVINT countOf(const Value& list) {
  const kivList* l = asList(list);
  return l ? l->count() : 0;
}

}  // namespace

const FormCommands* SearchDlg::commands() const {
  // Built once, with GuideDlg's commands given as the base table.
  static const FormCommands table = FormCommands::of<SearchDlg>("SearchDlg", GuideDlg::commands(), {
      {"Close", &SearchDlg::closeCommand},
      {"Clear", &SearchDlg::clearCommand},
      {"Search", &SearchDlg::searchCommand},
      {"Goto", &SearchDlg::gotoCommand},
      {"Scroller", &SearchDlg::scrollerCommand},
      {"Album", &SearchDlg::albumCriteria},
      {"Band", &SearchDlg::bandCriteria},
      {"Category", &SearchDlg::categoryCriteria},
      {"Song Name", &SearchDlg::songCriteria},
      {"Media", &SearchDlg::mediaCriteria},
      {"Reviews", &SearchDlg::reviewsCriteria},
      {"Shopping List", &SearchDlg::shoppingCriteria},
      // A double click or Return on a result goes to it.
      {"Album Results", [](SearchDlg& dlg, const Value& chosen) { return dlg.jumpToResult(kAlbumList, chosen); }},
      {"Band Results", [](SearchDlg& dlg, const Value& chosen) { return dlg.jumpToResult(kBandList, chosen); }},
  });
  return &table;
}

// --- Controls ------------------------------------------------------------------------------------

Value SearchDlg::control(std::string_view name) {
  // Nil for a name that resolves to anything other than a control, so callers test isNil or
  // asControl.
  Value c = resolve(lookup(name));
  return c.type() == KIV_CONTROL_TYPE ? c : kivNil;
}

// Null when the control is missing or is not a list viewer.
kivListViewer* SearchDlg::listNamed(std::string_view name) { return dynamic_cast<kivListViewer*>(asControl(control(name))); }

// An absent control or a non-string value reads as "".
std::string SearchDlg::entryText() {
  kivControlObject* c = asControl(control("Keyword Entry"));
  Value text = c ? c->getProperty(makeString("String Value")) : kivNil;
  return isString(text) ? std::string(stringView(text)) : std::string();
}

void SearchDlg::setEntryText(std::string_view text) {
  if (kivControlObject* c = asControl(control("Keyword Entry"))) c->putProperty(makeString("String Value"), makeString(text));
}

void SearchDlg::focusOn(std::string_view name) {
  Value c = control(name);
  if (!c.isNil()) setControlActive(c, true);
}

// --- Opening and the search ----------------------------------------------------------------------

void SearchDlg::open(const Value& data) {
  GuideDlg::open(data);
  const kivTableObject* t = asTable(data);
  Value info = t ? t->get("Search Info") : kivNil;
  // A copy: a visit that is cancelled must leave the guide's stored criteria as they were.
  criteria_ = asTable(info) ? copyTable(info) : makeTable();
  ResetSearch();
}

void SearchDlg::ResetSearch() {
  // -1 and nil mean no hit has been chosen; result hands them back unchanged when the dialog
  // closes without a jump.
  jumpIndex_ = -1;
  jumpType_ = kivNil;
  albumResults_ = makeList(4, 100, KIV_INT_ELEMENTS);
  bandResults_ = makeList(4, 100, KIV_INT_ELEMENTS);
  if (!asTable(criteria_)) criteria_ = makeTable();
  Value keyword = asTable(criteria_)->get("KEYWORD");
  // A visit with no stored keyword shows "all".
  setEntryText(isString(keyword) ? stringView(keyword) : std::string_view("all"));
  // Saved before RunSearch, which reads the keyword back from criteria_ to match it against the
  // query it builds.
  SaveSearchState();
  RunSearch();
  focusOn("Keyword Entry");
  // Reset here, then UpdateGotoButton sets it from the control that holds focus.
  focusedList_ = 0;
  UpdateGotoButton();
}

void SearchDlg::SaveSearchState() {
  kivTableObject* t = asTable(criteria_);
  if (!t) return;
  // The keyword is stored in lowercase; RunSearch looks for it, in that form, at the start of the
  // built query.
  t->put("KEYWORD", makeString(toLowerText(entryText())));
  t->put("ALBUM RESULTS", albumResults_);
  t->put("BAND RESULTS", bandResults_);
}

// When typing is true, the focus stays where it is, for searches run while the user types.
void SearchDlg::RunSearch(bool typing) {
  // A pending typing search is dropped, because this run covers the same text.
  if (typingPending_) stopTimer();
  typingPending_ = false;
  // Kept so later keys can tell whether the text has changed since this search.
  searchedText_ = entryText();
  SaveSearchState();
  // A non-empty problem empties both lists, and the problem is shown instead of offers.
  const std::string problem = QueryProblem(searchedText_);
  Database* db = database();
  if (!problem.empty()) {
    albumResults_ = makeList(4, 100, KIV_INT_ELEMENTS);
    bandResults_ = makeList(4, 100, KIV_INT_ELEMENTS);
  } else {
    std::string query = BuildQuery(criteria_, QueryVocabulary::of(db));
    // The last word typed matches as a beginning, as in a search box, in every search of the
    // dialog: the lists found while typing are the ones Search, Return and the next visit show.
    // The query starts with the keywords exactly as stored.
    const Value keyword = asTable(criteria_)->get("KEYWORD");
    // Example: a query beginning with the keyword "miles dav" gets WithLastWordAsPrefix("miles
    // dav") in place of that beginning, and the rest is kept. A query that does not start with the
    // keyword is searched as built.
    if (isString(keyword) && query.starts_with(stringView(keyword))) {
      query = WithLastWordAsPrefix(stringView(keyword)) + query.substr(stringView(keyword).size());
    }
    Value albums, bands;
    // Without a database both lists stay nil and are replaced by empty ones below.
    if (db) db->SearchRanked(std::string_view(query), &albums, &bands);
    albumResults_ = asList(albums) ? albums : makeList(4, 100, KIV_INT_ELEMENTS);
    bandResults_ = asList(bands) ? bands : makeList(4, 100, KIV_INT_ELEMENTS);
    // The shopping list is applied first, then favourites; when both flags are set, only hits that
    // pass both remain.
    shoppingListRestriction(&albumResults_, &bandResults_);
    favouritesRestriction(&albumResults_, &bandResults_);
  }
  updateMessage(problem);
  // Saved again so that criteria_ holds the new lists rather than the ones from before the search.
  SaveSearchState();
  ShowResults(typing);
  // Reset together with the scroller, which LayoutDescription sets back to 0.
  scrollOffset_ = 0;
  LayoutDescription(CriteriaDescription());
  DrawDescription();
}

// Returns false and leaves both lists alone unless the lists group has its Shopping List flag set.
bool SearchDlg::shoppingListRestriction(Value* albums, Value* bands) {
  const kivTableObject* lists = asTable(asTable(criteria_)->get("LISTS VALUES"));
  if (!lists || !isTrue(lists->get("Shopping List"))) return false;
  GuideApplication* app = theGuide();
  const kivTableObject* globals = app ? asTable(app->globals()) : nullptr;
  RestrictToShoppingList(globals ? globals->get("Shopping List") : kivNil, database(), albums, bands);
  return true;
}

// Keeps only the album hits whose album is on the shopping list. The band list is always emptied,
// since the list holds albums only. With no list or no database, the albums are emptied too.
void SearchDlg::RestrictToShoppingList(const Value& shoppingList, Database* db, Value* albums, Value* bands) {
  const kivList* shopping = asList(shoppingList);
  std::vector<KIVINT> wanted;
  for (KIVINT i = 0; shopping && db && i < shopping->count(); ++i) {
    // The list holds "A_ID" values whose high byte may carry the kind.
    const KIVINT aid = kivIntValue(shopping->get(i)) & kRecordNumberMask;
    const KIVINT record = db->RecordNumberFor("ALBUM A_ID", makeInt(aid));
    // An album no longer in the catalogue cannot be a hit.
    if (record >= 0) wanted.push_back(makeResultId(kResultAlbum, record));
  }
  // Sorted and freed of duplicates so that binary_search can test each hit.
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  *bands = makeList(4, 100, KIV_INT_ELEMENTS);
  const kivIntList* found = asIntList(*albums);
  if (wanted.empty() || !found) {
    *albums = makeList(4, 100, KIV_INT_ELEMENTS);
    return;
  }
  // The hits keep their order, ranked or not.
  PostingList kept;
  for (KIVINT i = 0; i < found->count(); ++i) {
    if (std::binary_search(wanted.begin(), wanted.end(), found->ints()[i])) kept.push_back(found->ints()[i]);
  }
  *albums = postingsToIntList(kept);
}

// Works like the shopping restriction: it applies only when the Favourites flag is set, using the
// keys of all stored favourites, and returns whether it applied.
bool SearchDlg::favouritesRestriction(Value* albums, Value* bands) {
  const kivTableObject* lists = asTable(asTable(criteria_)->get("LISTS VALUES"));
  if (!lists || !isTrue(lists->get("Favourites"))) return false;
  GuideApplication* app = theGuide();
  std::vector<std::string> keys;
  if (app) {
    for (const Favourite& f : Favourites(app->globals()).all()) keys.push_back(f.key);
  }
  RestrictToFavourites(keys, database(), albums, bands);
  return true;
}

// Album favourites restrict the album list and artist favourites the band list; genre keys and
// unknown keys are skipped. A list with no matching favourite is emptied, so favouriting only
// albums leaves no band hits.
void SearchDlg::RestrictToFavourites(const std::vector<std::string>& keys, Database* db, Value* albums, Value* bands) {
  std::vector<KIVINT> wanted[2];
  for (const std::string& key : keys) {
    const auto kind = Favourites::kindOf(key);
    if (!db || !kind || *kind == Favourites::Kind::genre) continue;
    const bool album = *kind == Favourites::Kind::album;
    // Album keys are looked up by "ALBUM A_ID" and others by "NAME P_ID". A negative record number
    // means the item is not in the catalogue, and it is dropped.
    const KIVINT record = db->RecordNumberFor(album ? "ALBUM A_ID" : "NAME P_ID", makeInt(*Favourites::numberOf(key)));
    if (record >= 0) wanted[album ? 0 : 1].push_back(makeResultId(album ? kResultAlbum : kResultArtist, record));
  }
  Value* results[2] = {albums, bands};
  for (int i = 0; i < 2; ++i) {
    std::sort(wanted[i].begin(), wanted[i].end());
    wanted[i].erase(std::unique(wanted[i].begin(), wanted[i].end()), wanted[i].end());
    const kivIntList* found = asIntList(*results[i]);
    if (wanted[i].empty() || !found) {
      *results[i] = makeList(4, 100, KIV_INT_ELEMENTS);
      continue;
    }
    // The hits keep their order, ranked or not.
    PostingList kept;
    for (KIVINT j = 0; j < found->count(); ++j) {
      if (std::binary_search(wanted[i].begin(), wanted[i].end(), found->ints()[j])) kept.push_back(found->ints()[j]);
    }
    *results[i] = postingsToIntList(kept);
  }
}

// Writes only when the message label exists.
void SearchDlg::showQueryProblem(const std::string& problem) {
  Value label = control("Query Message");
  if (!label.isNil()) kivPerform(label, "setText", makeString(problem));
}

// Fills the message line with one of these: a query problem, recent searches for a blank entry,
// spelling offers for typed text, a one-letter hint, or nothing.
void SearchDlg::updateMessage(const std::string& problem) {
  // Cleared first, so a click or key can never take an offer from an earlier message.
  offers_.clear();
  offerSpans_.clear();
  if (!problem.empty()) {
    showQueryProblem(problem);
    return;
  }
  GuideApplication* app = theGuide();
  auto text = [&](std::string_view key, std::string_view fallback) { return app ? app->AppText(key, fallback) : std::string(fallback); };
  Database* db = database();
  const std::string typed = entryText();
  // Only blanks and tabs count as blank.
  const bool blank = typed.find_first_not_of(" \t") == std::string::npos;
  std::string lead, tail;
  if (blank) {
    offers_ = RecentOffers(app ? app->globals() : kivNil);
    if (offers_.empty()) {
      showQueryProblem(text("Empty Search Text", "Type a word of a title, a name, a song or a review; * lists everything."));
      return;
    }
    lead = text("Recent Searches Text", "Your last searches: ");
    tail = text("Recent Searches Keys Text", "  (Up or F2 takes the first)");
  } else {
    if (db) offers_ = SpellingOffers(criteria_, *db);
    if (offers_.empty()) {
      const std::vector<std::string_view> words = splitAtQueryDelimiters(typed);
      // letters ends as the length of the last non-empty piece, which is the only piece when
      // pieces is 1.
      std::size_t letters = 0, pieces = 0;
      for (std::string_view w : words) {
        if (w.empty()) continue;
        ++pieces;
        letters = w.size();
      }
      // One letter alone begins too many words to search for them all, and is rarely a word.
      const bool oneLetter = pieces == 1 && letters == 1 && typed.find_first_of("*?") == std::string::npos;
      // Example: "a" shows the hint, while "a*", "ab" and "a b" show nothing.
      showQueryProblem(oneLetter ? text("One Letter Text", "One letter is too little to search for: type a few more.")
                                 : std::string());
      return;
    }
    lead = text("Did You Mean Text", "Did you mean ");
    tail = text("Did You Mean Keys Text", "?  (F2 or a click takes it)");
  }
  // The line, and where each offer lies on it for a click.
  std::string line = lead;
  Value label = control("Query Message");
  kivControlObject* c = asControl(label);
  DrawingContext* dc = forms::drawing();
  const gfx::IntRect area = c ? forms::regionBox(resolve(c->getProperty(makeString("Text Area")))) : gfx::IntRect{};
  Value font = c ? resolve(c->getProperty(makeString("Font"))) : kivNil;
  if (!asFont(font)) font = kivNil;
  // Without a drawing context, each character counts as six pixels.
  auto width = [&](const std::string& t) { return dc ? dc->measureText(t, font).width : static_cast<KIVINT>(t.size()) * 6; };
  // The label draws its text inside a border of two pixels.
  const KIVINT left = area.x + 2;
  // Each span runs from the width of the line before the offer to its width after the offer. For
  // example, with left 12 and a lead 70 pixels wide, an offer 30 pixels wide spans 82 to 112.
  for (std::size_t i = 0; i < offers_.size(); ++i) {
    if (i > 0) line += blank ? ", " : " or ";
    const KIVINT from = left + width(line);
    line += offers_[i].shown;
    offerSpans_.push_back({from, left + width(line)});
  }
  line += tail;
  showQueryProblem(line);
}

// Hit test in dialog coordinates: y must fall inside the label's text area and x inside one of the
// spans updateMessage recorded; otherwise it returns -1.
int SearchDlg::offerAt(KIVINT x, KIVINT y) {
  kivControlObject* c = asControl(control("Query Message"));
  if (!c || offers_.empty()) return -1;
  const gfx::IntRect area = forms::regionBox(resolve(c->getProperty(makeString("Text Area"))));
  if (y < area.y || y >= area.y + area.height) return -1;
  for (std::size_t i = 0; i < offerSpans_.size(); ++i) {
    if (x >= offerSpans_[i].first && x < offerSpans_[i].second) return static_cast<int>(i);
  }
  return -1;
}

void SearchDlg::TakeOffer(std::size_t i) {
  if (i >= offers_.size()) return;
  // Copied, because RunSearch rebuilds offers_ through updateMessage.
  const SearchOffer offer = offers_[i];
  ::TakeOffer(offer, criteria_);
  // An offer with no group replaces the keyword text; an offer with a group changes only that
  // criteria group, through ::TakeOffer.
  if (offer.group.empty()) setEntryText(offer.newText);
  // Run as typing, so the focus stays in the entry.
  RunSearch(true);
  focusOn("Keyword Entry");
  UpdateGotoButton();
}

void SearchDlg::rememberSearch() {
  GuideApplication* app = theGuide();
  if (!app) return;
  // Created on demand so that RememberSearch always gets a table.
  if (!asTable(app->globals())) app->globals() = makeTable();
  // Only text that forms a valid query is remembered.
  if (QueryProblem(entryText()).empty()) RememberSearch(app->globals(), entryText());
}

// Puts each list and its count into the controls, with the first row selected. Unless keepFocus is
// set, focus moves to the albums if there are any, else to the bands, else to the entry.
void SearchDlg::ShowResults(bool keepFocus) {
  const std::pair<const char*, const Value*> lists[] = {{"Album", &albumResults_}, {"Band", &bandResults_}};
  for (const auto& [kind, results] : lists) {
    const std::string prefix(kind);
    Value label = control(prefix + " Results Count");
    if (!label.isNil()) kivPerform(label, "setText", makeString(std::to_string(countOf(*results))));
    if (kivControlObject* list = asControl(control(prefix + " Results List"))) {
      list->putProperty(makeString("List"), *results);
      list->putProperty(makeString("Selected Index"), makeInt(0));
    }
  }
  if (!keepFocus) {
    if (countOf(albumResults_) > 0) {
      focusOn("Album Results List");
    } else if (countOf(bandResults_) == 0) {
      focusOn("Keyword Entry");
    } else {
      focusOn("Band Results List");
    }
  }
  UpdateGotoButton();
  draw();
  forms::flushScreen();
}

// Recomputed from the focused control on every call, so it stays current after mouse clicks as
// well as keys.
void SearchDlg::UpdateGotoButton() {
  focusedList_ = 0;
  if (kivControlObject* c = asControl(activeControl_)) {
    Value id = controlIdentifier(c->self());
    if (isString(id) && stringView(id) == "Album Results") focusedList_ = kAlbumList;
    if (isString(id) && stringView(id) == "Band Results") focusedList_ = kBandList;
  }
  // While typing, Return opens the hit the lists show selected, so "Goto" does too.
  const bool enable = focusedList_ != 0 || typingList() != 0;
  Value button = control("Goto Button");
  if (!button.isNil()) enableControl(button, enable);
}

// --- Choosing a hit ------------------------------------------------------------------------------

KIVINT SearchDlg::typingList() {
  // Nonzero only while the entry holds focus and a list has hits; albums take precedence.
  kivControlObject* c = asControl(activeControl_);
  Value id = c ? controlIdentifier(c->self()) : kivNil;
  if (!isString(id) || stringView(id) != "Keyword Entry") return 0;
  if (countOf(albumResults_) > 0) return kAlbumList;
  if (countOf(bandResults_) > 0) return kBandList;
  return 0;
}

// An index out of range, such as -1 from an empty list, is ignored and the dialog stays open.
void SearchDlg::jumpTo(KIVINT list, KIVINT index) {
  const Value& results = list == kAlbumList ? albumResults_ : bandResults_;
  if (index < 0 || index >= countOf(results)) return;
  jumpIndex_ = index;
  jumpType_ = makeString(list == kAlbumList ? "ALBUM" : "BAND");
  rememberSearch();
  // Stored in the criteria so that result hands it back with them.
  asTable(criteria_)->put("Current Results Index", makeInt(index));
  endDialog();
}

void SearchDlg::moveTypingSelection(KIVINT delta) {
  const KIVINT list = typingList();
  kivListViewer* viewer = list ? listNamed(listName(list)) : nullptr;
  if (!viewer) return;
  const KIVINT count = viewer->itemCount();
  // Example: Up at row 0 stays at row 0, and Down at the last row stays there.
  const KIVINT row = std::clamp<KIVINT>(viewer->currentIndex() + delta, 0, count - 1);
  viewer->selectIndex(row, true, true);
}

void SearchDlg::gotoCommand() {
  // A focused list wins over the list the typing shows.
  KIVINT list = focusedList_ != 0 ? focusedList_ : typingList();
  if (list == 0) {
    // UpdateGotoButton enables the button only when one of the two lists applies, so this answers
    // a press that arrives anyway.
    ShowMessage(makeString("Should Be Disabled"));
    return;
  }
  kivListViewer* viewer = listNamed(listName(list));
  if (viewer) jumpTo(list, viewer->currentIndex());
}

Value SearchDlg::jumpToResult(KIVINT list, const Value& chosen) {
  kivControlObject* c = asControl(chosen);
  // Without a control, the first hit is taken.
  jumpTo(list, c ? kivIntValue(c->getProperty(c->propertyKey("Selected Index"))) : 0);
  return kivNil;
}

void SearchDlg::mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  Value keep = self();
  // Clicks are shifted by the dialog's origin to match offerSpans_; a click on an offer takes it
  // and goes no further.
  if (const int offer = offerAt(x - originX_, y - originY_); offer >= 0) {
    TakeOffer(static_cast<std::size_t>(offer));
    return;
  }
  GuideDlg::mouseDown(x, y, flags, clicks);
  // Skipped once the base handler has ended the dialog.
  if (!isDone()) UpdateGotoButton();
}

void SearchDlg::keyDown(KIVINT character, KIVINT flags) {
  Value keep = self();
  // The focus may have moved by the mouse since the last key.
  UpdateGotoButton();
  // The keys are tested in order: Escape, the offer key, Up in an empty field, Return, then the
  // arrows. Each returns before the base handler sees the key.
  if (character == kEscape) {
    cancelDialog();
    return;
  }
  if (character == kTakeOfferKey && !offers_.empty()) {
    TakeOffer(0);
    return;
  }
  // In the empty field, Up takes the last search.
  if (character == KIV_KEY_UP && focusedList_ == 0 && typingList() == 0 && !offers_.empty() &&
      entryText().find_first_not_of(" \t") == std::string::npos) {
    TakeOffer(0);
    return;
  }
  if (character == kReturn) {
    // A button the keyboard moved to is what Return presses.
    if (kivControlObject* focused = asControl(activeControl_);
        focusShown() && focused && stringView(focused->className()) == "kivButton") {
      GuideDlg::keyDown(character, flags);
      return;
    }
    // A focused list takes Return as a choice of its selected row.
    if (focusedList_ != 0) {
      if (kivListViewer* viewer = listNamed(listName(focusedList_))) jumpTo(focusedList_, viewer->currentIndex());
      return;
    }
    // What was typed last is searched for now, without waiting for the pause.
    if (typingPending_ || entryText() != searchedText_) RunSearch(true);
    if (const KIVINT list = typingList(); list != 0) {
      if (kivListViewer* viewer = listNamed(listName(list))) jumpTo(list, viewer->currentIndex());
      return;
    }
    // With no typing list to take a hit from, Return runs a full search, which also moves the
    // focus to any results.
    RunSearch();
    return;
  }
  if ((character == KIV_KEY_DOWN || character == KIV_KEY_UP) && typingList() != 0) {
    moveTypingSelection(character == KIV_KEY_DOWN ? 1 : -1);
    return;
  }
  GuideDlg::keyDown(character, flags);
  if (isDone()) return;
  // Tab moves the focus without changing the text, so it starts no search.
  if (character != kTab && entryText() != searchedText_) {
    // The timer ticks while typing goes on; the search runs at the first tick after the pause.
    // Started again at every key, in case a control's own tracking stopped it meanwhile.
    startTimer(kTypingPauseMs / 2);
    typingPending_ = true;
    typedAt_ = kivNow();
  }
  UpdateGotoButton();
}

// Searches only when text is pending and no key has come for kTypingPauseMs. With ticks every half
// pause, the search starts at most about half a pause after that.
void SearchDlg::tick() {
  GuideDlg::tick();
  if (!typingPending_ || isDone()) return;
  if (kivNow() - typedAt_ < kTypingPauseMs) return;
  RunSearch(true);
}

// The timer is stopped so that no typing search runs after the dialog ends.
Value SearchDlg::result() {
  if (typingPending_) {
    stopTimer();
    typingPending_ = false;
  }
  Value r = GuideDlg::result();
  // A nil Jump Type and a Jump Index of -1 tell the caller that no hit was chosen.
  if (kivTableObject* t = asTable(r)) {
    t->put("Search Info", criteria_);
    t->put("Jump Type", jumpType_);
    t->put("Jump Index", makeInt(jumpIndex_));
  }
  return r;
}

// --- Buttons -------------------------------------------------------------------------------------

void SearchDlg::searchCommand() {
  // Search also records the text among recent searches, which typing alone does not.
  RunSearch();
  rememberSearch();
}

void SearchDlg::closeCommand() { cancelDialog(); }

// Drops every criteria group, not only the keyword, and searches for "all".
void SearchDlg::clearCommand() {
  setEntryText("all");
  criteria_ = makeTable();
  SaveSearchState();
  RunSearch();
  focusOn("Keyword Entry");
  UpdateGotoButton();
  draw();
  forms::flushScreen();
}

void SearchDlg::scrollerCommand() {
  kivControlObject* scroller = asControl(control("Text Scroller"));
  const KIVINT value = scroller ? kivIntValue(scroller->getProperty(makeString("Value"))) : 0;
  // Example: a scroller value of 3 with lineStep_ 16 gives -48, drawing the text 48 pixels higher.
  scrollOffset_ = -value * lineStep_;
  DrawDescription();
}

// Sends the group's current values to the criteria dialog; only an accepted result replaces the
// group and searches again.
void SearchDlg::runCriteriaDialog(const char* dialogClass, const char* groupKey) {
  GuideApplication* app = theGuide();
  if (!app) return;
  if (!app->screenAvailable(dialogClass)) {
    app->openScreen(dialogClass, kivNil);  // says it is not on this disc
    return;
  }
  Value keep = self();
  // The group may be nil, and it is passed on as it is.
  Value group = asTable(criteria_)->get(groupKey);
  Value r = runDialog(makeString(dialogClass), group);
  const kivTableObject* t = asTable(r);
  if (!t || !isTrue(t->get("Accepted"))) return;
  asTable(criteria_)->put(groupKey, t->get("Values"));
  RunSearch();
}

// --- The description panel -----------------------------------------------------------------------

Value SearchDlg::CriteriaDescription() {
  Database* db = database();
  // The label callback falls back to the key itself when the application has no text for it.
  SearchDescription description([this](std::string_view text) { return FitToRegion(text); },
                                [](std::string_view key) {
                                  GuideApplication* app = theGuide();
                                  return app ? app->AppText(key, key) : std::string(key);
                                },
                                db);
  return description.build(criteria_);
}

// Returns the text unchanged when there are no layout parameters or no drawing context. Otherwise
// it shortens the text until it is narrower than the region, or empty.
std::string SearchDlg::FitToRegion(std::string_view text) {
  Value layoutParameters = resolve(lookup("Text Layout Parameters"));
  const kivTableObject* params = asTable(layoutParameters);
  DrawingContext* dc = forms::drawing();
  if (!params || !dc) return std::string(text);
  const gfx::IntRect region = forms::regionBox(resolve(params->get("Region")));
  Value font = resolve(params->get("Font"));
  if (!asFont(font)) font = kivNil;
  std::string fitted(text);
  // Each pass drops four characters and adds three dots: one character shorter.
  while (!fitted.empty() && dc->measureText(fitted, font).width >= region.width) {
    // Example: a 13-character title that is too wide becomes 9 characters plus "..." (12). Text of
    // four characters or fewer becomes empty.
    fitted = fitted.size() > 4 ? fitted.substr(0, fitted.size() - 4) + "..." : std::string();
  }
  return fitted;
}

void SearchDlg::LayoutDescription(const Value& builder) {
  Value layoutParameters = resolve(lookup("Text Layout Parameters"));
  const kivTableObject* params = asTable(layoutParameters);
  DrawingContext* dc = forms::drawing();
  if (!params || !asTable(builder)) return;
  Value rtf = asTable(builder)->get("rtfData");
  // An empty description gets one blank so the layout has a line to place.
  if (!isString(rtf) || stringView(rtf).empty()) appendText(builder, std::string_view(" "));
  Value font = resolve(params->get("Font"));
  const KIVINT spacing = kivIntValue(params->get("Line Spacing"));
  descriptionLayout_ = layoutText(builder, resolve(params->get("Format Region")), font, spacing, 0,
                                  kivIntValue(params->get("Foreground Color")), -1, kivIntValue(params->get("Hot Color")));
  // One entry per visual line: the first run at each new y, with its run index and y.
  lineTable_ = makeList();
  KIVINT previousY = -1;
  const kivTextLayout* layout = asTextLayout(descriptionLayout_);
  const kivList* page = layout ? asList(layout->runs(0)) : nullptr;
  const kivList* runs = page ? asList(page->get(kPageRuns)) : nullptr;
  for (KIVINT i = 0; runs && i < runs->count(); ++i) {
    const kivList* run = asList(runs->get(i));
    const KIVINT y = run ? kivIntValue(run->get(kRunY)) : previousY;
    if (y == previousY) continue;
    Value line = makeTable();
    asTable(line)->put("Run Num", makeInt(i));
    asTable(line)->put("Run Y", makeInt(y));
    asList(lineTable_)->append(line);
    previousY = y;
  }
  const gfx::IntRect region = forms::regionBox(resolve(params->get("Region")));
  const KIVINT textHeight = dc ? dc->measureText("Test", asFont(font) ? font : kivNil).height : 16;
  // At least 1, because the page increment below divides by it.
  lineStep_ = std::max<KIVINT>(1, textHeight + spacing);
  const kivList* lines = asList(lineTable_);
  const KIVINT lastY = lines && lines->count() > 0 ? kivIntValue(asTable(lines->get(lines->count() - 1))->get("Run Y")) : region.y;
  // Example: with region y at 100, the last line at 260 and a step of 16, the content is 176. In a
  // region 120 high the maximum is 56/16+0.5, which becomes 4, and a page is 7 lines.
  const KIVINT contentHeight = lineStep_ + lastY - region.y;
  Value scroller = control("Text Scroller");
  if (!scroller.isNil()) {
    kivPerform(scroller, "SetValue", makeInt(0));
    kivPerform(scroller, "SetMax", makeInt(ScrollMaximum(contentHeight, region.height, lineStep_)));
    kivPerform(scroller, "SetPageInc", makeInt(region.height / lineStep_));
  }
  scrollOffset_ = 0;
  laidOut_ = 1;
}

void SearchDlg::DrawDescription() {
  DrawingContext* dc = forms::drawing();
  Value layoutParameters = resolve(lookup("Text Layout Parameters"));
  const kivTableObject* params = asTable(layoutParameters);
  if (!dc || !params) return;
  const gfx::IntRect region = forms::regionBox(resolve(params->get("Region")));
  // The origin is moved to the dialog's and restored at the end, so region coordinates are
  // relative to the dialog.
  const gfx::Point previous = dc->setOrigin(originX_, originY_);
  // A control drawn just before (the scroller, as the layout resets it) may leave its clip.
  dc->resetClip();
  Value background = backgroundImage();
  // Copying the background over the region erases the previous text before the scrolled text is
  // drawn.
  if (asImage(background)) dc->drawImage(background, region.x, region.y, region.x, region.y, region.width, region.height);
  if (laidOut_ && !descriptionLayout_.isNil()) {
    dc->setClip(region.x, region.y, region.width, region.height);
    // scrollOffset_ shifts the runs vertically, and the clip keeps lines that are scrolled out
    // from drawing outside the region.
    drawRuns(*dc, descriptionLayout_, 0, 0, scrollOffset_, false, 0);
    dc->resetClip();
  }
  forms::flushRelative(region.x, region.y, region.width, region.height);
  dc->setOrigin(previous.x, previous.y);
}

void SearchDlg::draw() {
  // Drawn after the base dialog, so the description lies on top.
  GuideDlg::draw();
  DrawDescription();
}


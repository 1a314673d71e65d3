#include "guide/shell/ABDBForm.h"

#include <algorithm>
#include <cctype>

#include "discformat/Database.h"
#include "framework/forms/ControlObject.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/RunDialog.h"
#include "framework/object/Date.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Cursor.h"
#include "guide/controls/MessageDlg.h"
#include "guide/shell/DateText.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

using namespace guidekey;

namespace {

// No tab, or no publisher chosen.
constexpr KIVINT kNoSource = -1;
constexpr KIVINT kUnknownSource = 666;
// A result id carries the record number in its low 24 bits. browseGenre shows the high byte as 1
// for albums and 0 for artists.
constexpr std::uint32_t kRecordBits = 0xFFFFFF;

// The application-table keys of a publisher's heading and tab label.
const char* headingKey(KIVINT code) {
  // Publisher codes 0 to 3 have a heading key; any other code, kUnknownSource among them, has
  // none.
  switch (code) {
    case 0: return "TallyrankArticle";
    case 1: return "QEMArticle";
    case 2: return "KIVArticle";
    case 3: return "MusicianArticle";
    default: return nullptr;
  }
}

// An article's bold heading in rich text: its publisher's name, and for the two that date their
// pieces, the date; empty for a publisher without a heading.
std::string articleHeading(const kivTableObject& article, KIVINT code) {
  GuideApplication* app = theGuide();
  if (!headingKey(code) || !app) return {};
  std::string heading = pagetext::escapeRichText(app->AppText(headingKey(code), ""));
  // Codes 0 and 3 add the article's date. A date that formats to nothing shows an error text
  // instead.
  if (code == 0 || code == 3) {
    Value date = article.get("DATE");
    const std::string shown = datetext::format(date);
    heading += ": " + (!shown.empty() ? pagetext::escapeRichText(shown) : std::string("ERROR: No date"));
  }
  return heading;
}

const char* tabLabelKey(KIVINT code) {
  switch (code) {
    case 0: return "TallyrankTabLabel";
    case 1: return "QEMTabLabel";
    case 2: return "KIVTabLabel";
    case 3: return "MusicianTabLabel";
    default: return "UnknownTabLabel";
  }
}

// For example, 0x01000005 gives record 5.
KIVINT recordOf(KIVINT resultId) { return static_cast<KIVINT>(static_cast<std::uint32_t>(resultId) & kRecordBits); }

const kivTableObject* articleAt(const kivList* list, KIVINT i) {
  return list && i >= 0 && i < list->count() ? asTable(list->get(i)) : nullptr;
}

}  // namespace

// This form's three commands are added to DBForm's table.
const FormCommands* ABDBForm::commands() const {
  static const FormCommands table = FormCommands::of<ABDBForm>("ABDBForm", DBForm::commands(), {
      {"View Menu", &ABDBForm::viewMenuCommand},
      {"Category Section", &ABDBForm::categoryCommand},
      {"Article Tab", &ABDBForm::tabCommand},
  });
  return &table;
}

// A source that is not an integer, or lies outside 0..3, becomes kUnknownSource, so this never
// returns kNoSource.
KIVINT ABDBForm::publisherCode(const Value& source) {
  if (!source.is(KIV_INT_TYPE)) return kUnknownSource;
  const KIVINT code = source.asInt();
  return code >= 0 && code <= 3 ? code : kUnknownSource;
}

// Empty when the record's genre number has no code.
std::string ABDBForm::genreCode() const {
  Value code = Database::GenreCodeFor(recordInt("GENRE", 0));
  return isString(code) ? std::string(stringView(code)) : std::string();
}

// Falls back to the code itself when there is no database or the catalogue has no name for the
// genre.
std::string ABDBForm::genreName() {
  const std::string code = genreCode();
  Database* d = db();
  Value name = d ? d->GenreNameFor(makeString(code)) : kivNil;
  return isString(name) ? std::string(stringView(name)) : code;
}

// Returns null for an empty list as well, so a non-null result always has at least one hit.
kivList* ABDBForm::searchResults() {
  GuideApplication* app = theGuide();
  kivTableObject* info = app ? asTable(app->searchInfo()) : nullptr;
  kivList* list = info ? asList(info->get(resultsName_)) : nullptr;
  return list && list->count() > 0 ? list : nullptr;
}

// --- Choosing the record -------------------------------------------------------------------------

bool ABDBForm::browseGenre(const Value& code, KIVINT index, bool byPosition) {
  Database* d = db();
  if (!d || !isString(code)) return false;
  Value albums;
  Value artists;
  // The artist list is kept on an artist screen (key field P_ID), the album list otherwise.
  d->SearchKeywords(makeString("genre_" + std::string(stringView(code))), &albums, &artists);
  const bool bands = isString(keyField_) && stringView(keyField_) == "P_ID";
  genreList_ = bands ? artists : albums;
  activeGenre_ = code;
  kivList* list = asList(genreList_);
  // A genre with nothing in it turns genre mode off and tells the user; the caller decides which
  // record to fall back to.
  if (!list || list->count() == 0) {
    genreActive_ = false;
    showText("ErrorNothingInGenre", "There is nothing in this genre yet.");
    return false;
  }
  // byPosition looks the current record up by its full id. A record not in the list gives -1,
  // which max turns into 0.
  if (byPosition) {
    // Album record 5 has id 0x01000005; artist record 5 has id 5.
    const KIVINT wanted = static_cast<KIVINT>(((bands ? 0u : 1u) << 24) | static_cast<std::uint32_t>(recordNumber_));
    index = std::max<KIVINT>(0, list->indexOf(makeInt(wanted), 0));
  }
  // An index from the caller is clamped into the list: 7 in a list of 3 becomes 2.
  genreIndex_ = std::clamp<KIVINT>(index, 0, list->count() - 1);
  recordNumber_ = recordOf(list->getInt(genreIndex_));
  genreActive_ = true;
  return true;
}

// Clears every mode and tab setting, then rebuilds them from the data table in this order: record
// number (given directly or by key), text page, article source, search mode, genre mode. Genre
// mode comes last and can overwrite the record number.
void ABDBForm::reopen(const Value& data) {
  Value keep = self();
  DBForm::reopen(data);
  selectedSource_ = kNoSource;
  requestedSource_ = kNoSource;
  textPage_ = 0;
  searchActive_ = false;
  genreActive_ = false;
  genreIndex_ = 0;
  activeGenre_ = kivNil;
  defaultSource_ = true;
  Database* d = db();
  if (const kivTableObject* t = asTable(data)) {
    Value number = t->get("Record Number");
    if (number.is(KIV_INT_TYPE)) {
      recordNumber_ = number.asInt();
    } else if (t->contains(keyField_) && d) {
      recordNumber_ = d->RecordNumberFor(indexName_, t->get(keyField_));
    }
    // A record the table does not hold, by number or by key.
    if (recordNumber_ < 0 || (d && recordNumber_ >= d->CountOf(tableName_))) {
      showText("ErrorInvalidRecordNumber", "That record is not in the catalogue.");
      recordNumber_ = 0;
    }
    if (Value page = t->get("Text Page"); page.is(KIV_INT_TYPE)) textPage_ = page.asInt();
    if (Value source = t->get("Article Source"); source.is(KIV_INT_TYPE)) {
      // An explicit source turns off the default choice, so SetupTabs keeps this source whenever
      // one of the tabs has it.
      selectedSource_ = requestedSource_ = source.asInt();
      defaultSource_ = false;
    }
    // Search mode is taken only when the index lies inside the results and its entry is the record
    // being shown; otherwise the page opens outside search mode.
    if (isTrue(t->get("Search Results Active"))) {
      Value index = t->get("Search Results Index");
      // Current Results Index is read when Search Results Index is absent.
      if (index.isNil()) index = t->get("Current Results Index");
      kivList* results = searchResults();
      if (results && index.is(KIV_INT_TYPE) && index.asInt() >= 0 && index.asInt() < results->count() &&
          recordOf(results->getInt(index.asInt())) == recordNumber_) {
        searchActive_ = true;
        // The accepted index becomes the shared position that stepping reads and moves.
        if (kivTableObject* info = asTable(theGuide()->searchInfo())) info->put("Current Results Index", index);
      }
    }
    if (Value genre = t->get("Active Genre"); isString(genre)) {
      Value index = t->get("Genre Results Index");
      // An empty genre sends the page to record 0.
      if (!browseGenre(genre, index.is(KIV_INT_TYPE) ? index.asInt() : 0, false)) {
        recordNumber_ = 0;
      }
    }
  } else if (d && recordNumber_ >= d->CountOf(tableName_)) {
    recordNumber_ = 0;
  }
  LoadRecord();
  // A record of genre "zonk" opened outside genre mode is placed in that genre's list, at its own
  // position.
  if (genreCode() == "zonk" && !genreActive_) {
    if (browseGenre(makeString("zonk"), 0, true)) LoadRecord();
  }
  draw();
}

void ABDBForm::useRecordScreen() {
  DBForm::useRecordScreen();
  const RecordScreen& screen = recordScreen();
  titleField_ = makeString(screen.titleField);
  keyField_ = makeString(screen.keyField);
  indexName_ = makeString(screen.keyIndex);
  formName_ = makeString(screen.form);
  resultsName_ = makeString(screen.results);
  textField_ = makeString(screen.textField);
}

void ABDBForm::LoadRecord() {
  DBForm::LoadRecord();
  const kivTableObject* r = asTable(record_);
  // The tabs are rebuilt for every record, since each record has its own articles.
  SetupTabs(r ? r->get(textField_) : kivNil);
  enableNamed("Audio Clip Button", HasAudio());
  enableNamed("Video Clip Button", HasVideo());
  enableNamed("Artist Photo Button", HasPhoto());
}

void ABDBForm::SetupTabs(const Value& articles) {
  const kivList* list = asList(articles);
  firstTab_ = secondTab_ = kNoSource;
  // With two or more articles, only the first two decide the tabs.
  if (list && list->count() >= 2) {
    const KIVINT a = publisherCode(articleAt(list, 0) ? articleAt(list, 0)->get("SOURCE") : kivNil);
    const KIVINT b = publisherCode(articleAt(list, 1) ? articleAt(list, 1)->get("SOURCE") : kivNil);
    // The chart paper's article always takes the first tab.
    firstTab_ = b == 0 && a != 0 ? b : a;
    secondTab_ = b == 0 && a != 0 ? a : b;
    if (defaultSource_) selectedSource_ = firstTab_;
    // If both articles have the same publisher, or the selected source matches neither tab, the
    // first tab is selected and the second hidden. Sources 1 and 1 give a single tab for 1.
    if (firstTab_ == secondTab_ || (selectedSource_ != firstTab_ && selectedSource_ != secondTab_)) {
      selectedSource_ = firstTab_;
      secondTab_ = kNoSource;
    }
  } else if (list && list->count() == 1) {
    selectedSource_ = publisherCode(articleAt(list, 0) ? articleAt(list, 0)->get("SOURCE") : kivNil);
  }
  GuideApplication* app = theGuide();
  const struct {
    const char* button;
    const char* label;
    KIVINT code;
  } tabs[] = {{"First Tab Button", "First Tab Label", firstTab_}, {"Second Tab Button", "Second Tab Label", secondTab_}};
  for (const auto& tab : tabs) {
    Value button = forms::findResourceQuietly(tab.button);
    kivControlObject* c = asControl(button);
    if (!c) continue;
    const bool shown = tab.code != kNoSource;
    hideControl(button, !shown);
    if (!shown) continue;
    c->putProperty(makeString("Text Source"), makeInt(tab.code));
    const bool selected = tab.code == selectedSource_;
    // Each visible tab swaps in its selected or plain image when the control defines one, and its
    // label is set from the application text for its code.
    Value look = c->getProperty(makeString(selected ? "Selected Tab Image" : "Tab Image"));
    if (!look.isNil()) c->putProperty(makeString("Button Image"), look);
    c->putBoolProperty("Selected", selected);
    if (app) performOn(tab.button, "setLabel", makeString(app->AppText(tabLabelKey(tab.code), "")));
  }
}

void ABDBForm::chooseTab(bool first) {
  const KIVINT code = first ? firstTab_ : secondTab_;
  if (code == kNoSource) return;
  // Pressing the tab that is already selected changes nothing but the drawing.
  if (code == selectedSource_) {
    // The press drew over the chosen tab's mark; both tabs show their state again.
    for (const char* name : {"First Tab Button", "Second Tab Button"}) {
      kivControlObject* tab = asControl(forms::findResourceQuietly(name));
      if (tab && tab->isVisible()) tab->draw();
    }
    forms::flushScreen();
    return;
  }
  Value keep = self();
  // The state from before the switch is handed to recordStep once the new tab is drawn.
  Value before = historyState();
  Value previous = setCursor(waitCursor());
  selectedSource_ = code;
  defaultSource_ = false;
  scrollValue_ = 0;
  resetScroller();
  const kivTableObject* r = asTable(record_);
  SetupTabs(r ? r->get(textField_) : kivNil);
  laidOut_ = false;
  draw();
  forms::flushScreen();
  setCursor(previous);
  recordStep(before);
}

// Any tab whose Tab Number is not the string Second counts as the first tab.
void ABDBForm::tabCommand() {
  kivControlObject* c = asControl(chosenControl_);
  Value which = c ? resolve(c->property("Tab Number")) : kivNil;
  chooseTab(!(isString(which) && stringView(which) == "Second"));
}

void ABDBForm::categoryCommand() {
  // The category form opens at the record's genre number.
  if (GuideApplication* app = theGuide()) app->openScreen(kCategoryForm, tableWith("Genre Code", makeInt(recordInt("GENRE", 0))));
}

void ABDBForm::controlChosen(const Value& control) {
  Value keep = self();
  // The chosen control is held only while DBForm dispatches the command, so tabCommand can read
  // it; it is cleared straight after.
  chosenControl_ = resolve(control);
  DBForm::controlChosen(control);
  chosenControl_ = kivNil;
}

// --- The page ------------------------------------------------------------------------------------

void ABDBForm::ArticleText() {
  // A title the header cannot hold whole leads the page, so it is read in full.
  std::string text = TitleTooLong() ? TitlePrefix() + InfoText() : InfoText();
  pagetext::LinkTable links;
  const auto check = [this](std::string_view code) { return LinkExists(code); };
  const kivTableObject* r = asTable(record_);
  const kivList* articles = r ? asList(r->get(textField_)) : nullptr;
  const bool zonk = genreCode() == "zonk";
  const KIVINT count = articles ? articles->count() : 0;
  for (KIVINT i = 0; i < count; ++i) {
    const kivTableObject* article = articleAt(articles, i);
    if (!article) continue;
    const KIVINT code = publisherCode(article->get("SOURCE"));
    // With two or more articles, only the selected publisher's article is shown; a single article
    // is shown whatever its source.
    if (count >= 2 && code != selectedSource_) continue;
    // Pages of genre "zonk" show their articles without headings.
    const std::string heading = zonk ? std::string() : articleHeading(*article, code);
    Value body = article->get("TEXT");
    text = pagetext::appendSection(text, heading, isString(body) ? stringView(body) : std::string_view(), links, check);
  }
  LayoutText(text, links);
}

// The article of the tab that is not selected, as plain text labelled with that tab's text. Its
// link check always answers false, so no link stays live. Nothing is returned unless both tabs
// show.
std::optional<PageTools::OtherTab> ABDBForm::OtherTabText() {
  if (firstTab_ == kNoSource || secondTab_ == kNoSource) return std::nullopt;
  const KIVINT other = selectedSource_ == firstTab_ ? secondTab_ : firstTab_;
  const kivTableObject* r = asTable(record_);
  const kivList* articles = r ? asList(r->get(textField_)) : nullptr;
  for (KIVINT i = 0; articles && i < articles->count(); ++i) {
    const kivTableObject* article = articleAt(articles, i);
    if (!article || publisherCode(article->get("SOURCE")) != other) continue;
    Value body = article->get("TEXT");
    pagetext::LinkTable links;
    const std::string rich =
        pagetext::markLinks(isString(body) ? stringView(body) : std::string_view(), links, [](std::string_view) { return false; });
    GuideApplication* app = theGuide();
    return PageTools::OtherTab{app ? app->AppText(tabLabelKey(other), "other") : std::string("other"),
                               pagetext::plainTextOfRichText(rich)};
  }
  return std::nullopt;
}

void ABDBForm::draw() {
  Value keep = self();
  UpdateRecordButtons();
  GuideApplication* app = theGuide();
  if (app) {
    std::string label = app->AppText("StringViewBy", "View: ");
    // The view button reads "View: " followed by the genre's name, Results, or All, depending on
    // the mode.
    if (genreActive_) {
      Database* d = db();
      Value name = d ? d->GenreNameFor(activeGenre_) : kivNil;
      label += isString(name) ? stringView(name) : isString(activeGenre_) ? stringView(activeGenre_) : "";
    } else if (searchActive_) {
      // "Search results" does not fit the button beside "View: ".
      label += app->AppText("StringResults", "Results");
    } else {
      label += app->AppText("StringAll", "All");
    }
    performOn("View Menu Button", "setLabel", makeString(label));
  }
  DBForm::draw();
  // The genre as the catalogue names it, under the screen's kind at the header's right; a name
  // written all in lower case (a music file's tag) starts its words with capitals.
  std::string genre = genreName();
  // For example, "hip-hop & soul" becomes "Hip-Hop & Soul": a capital follows the start, a space,
  // a hyphen or an ampersand.
  if (std::none_of(genre.begin(), genre.end(), [](unsigned char c) { return std::isupper(c); })) {
    bool start = true;
    for (char& c : genre) {
      if (start) c = char(std::toupper(static_cast<unsigned char>(c)));
      start = c == ' ' || c == '-' || c == '&';
    }
  }
  DrawTextItem("Category Text", makeString(genre), true);
}

// Saves what reopen reads back: the article source, then either the search index or the genre and
// its index. Search mode wins when both are set.
void ABDBForm::addSteppingState(const Value& state) {
  kivTableObject* t = asTable(state);
  if (!t) return;
  t->put("Article Source", makeInt(selectedSource_));
  if (searchActive_) {
    GuideApplication* app = theGuide();
    kivTableObject* info = app ? asTable(app->searchInfo()) : nullptr;
    t->put("Search Results Active", makeBool(true));
    t->put("Search Results Index", info ? info->get("Current Results Index") : makeInt(0));
  } else if (genreActive_) {
    t->put("Active Genre", activeGenre_);
    t->put("Genre Results Index", makeInt(genreIndex_));
  }
}

// --- Stepping ------------------------------------------------------------------------------------

bool ABDBForm::HasPreviousRecord() {
  // Genre mode is checked before search mode, matching stepBy.
  if (genreActive_) return genreIndex_ > 0;
  if (searchActive_) {
    kivTableObject* info = asTable(theGuide()->searchInfo());
    return info && info->get("Current Results Index").asInt() > 0;
  }
  return DBForm::HasPreviousRecord();
}

bool ABDBForm::HasNextRecord() {
  if (genreActive_) {
    const kivList* list = asList(genreList_);
    return list && genreIndex_ + 1 < list->count();
  }
  if (searchActive_) {
    kivTableObject* info = asTable(theGuide()->searchInfo());
    kivList* results = searchResults();
    return info && results && info->get("Current Results Index").asInt() + 1 < results->count();
  }
  return DBForm::HasNextRecord();
}

void ABDBForm::stepBy(KIVINT delta) {
  // Does nothing at either end of the list. A step restores the default tab choice and the scroll,
  // then moves the active mode's position: the genre index, the shared Current Results Index, or
  // the record number itself.
  if (delta < 0 ? !HasPreviousRecord() : !HasNextRecord()) return;
  Value keep = self();
  Value before = historyState();
  Value previous = setCursor(waitCursor());
  defaultSource_ = true;
  scrollValue_ = 0;
  resetScroller();
  if (genreActive_) {
    genreIndex_ += delta;
    recordNumber_ = recordOf(asList(genreList_)->getInt(genreIndex_));
  } else if (searchActive_) {
    kivTableObject* info = asTable(theGuide()->searchInfo());
    const KIVINT index = info->get("Current Results Index").asInt() + delta;
    info->put("Current Results Index", makeInt(index));
    // The record is the low 24 bits of the results entry.
    recordNumber_ = recordOf(searchResults()->getInt(index));
  } else {
    recordNumber_ += delta;
  }
  LoadRecord();
  draw();
  forms::flushScreen();
  setCursor(previous);
  recordStep(before);
}

void ABDBForm::PreviousRecord() { stepBy(-1); }
void ABDBForm::NextRecord() { stepBy(1); }

// --- The view menu -------------------------------------------------------------------------------

void ABDBForm::ShowViewMenu() {
  GuideApplication* app = theGuide();
  if (!app) return;
  // If ViewMenuDlg cannot be run as a dialog here, it is opened as a screen instead.
  if (!app->screenAvailable("ViewMenuDlg")) {
    app->openScreen("ViewMenuDlg", kivNil);
    return;
  }
  Value disabled = makeList();
  // On the artist form, the mst entry is disabled when that genre has no artists.
  if (isString(formName_) && stringView(formName_) == kBandForm) {
    Value albums;
    Value artists;
    if (Database* d = db()) d->SearchKeywords(std::string_view("genre_mst"), &albums, &artists);
    if (!asList(artists) || asList(artists)->count() == 0) asList(disabled)->append(makeString("mst"));
  }
  // Search Results is disabled when there are no hits.
  if (!searchResults()) asList(disabled)->append(makeString("Search Results"));
  Value keep = self();
  Value result = runDialog(makeString("ViewMenuDlg"), tableWith(kDisabledList, disabled));
  kivTableObject* r = asTable(result);
  if (r) DoViewSelection(r->get(kSelection));
}

void ABDBForm::DoViewSelection(const Value& selection) {
  if (!isString(selection) || stringView(selection).empty()) return;
  const std::string_view chosen = stringView(selection);
  // All reopens the form at the current record, outside search and genre mode.
  if (chosen == "All") {
    goToForm(formName_, tableWith("Record Number", makeInt(recordNumber_)));
  } else if (chosen == "Search Results") {
    kivList* results = searchResults();
    if (!results) return;
    Value data = tableWith("Search Results Active", makeBool(true));
    asTable(data)->put("Record Number", makeInt(recordOf(results->getInt(0))));
    asTable(data)->put("Search Results Index", makeInt(0));
    goToForm(formName_, data);
  } else {
    // Any other selection is taken as a genre code.
    goToForm(formName_, tableWith("Active Genre", selection));
  }
}

// --- Printing ------------------------------------------------------------------------------------

std::string ABDBForm::PrintTitle() {
  GuideApplication* app = theGuide();
  return app ? app->AppText("Print Title", "") : std::string();
}

std::string ABDBForm::PrintFooterText() {
  GuideApplication* app = theGuide();
  if (!app) return {};
  const kivTableObject* r = asTable(record_);
  const kivList* articles = r ? asList(r->get(textField_)) : nullptr;
  bool tallyrank = false;
  for (KIVINT i = 0; articles && i < articles->count(); ++i) {
    const kivTableObject* article = articleAt(articles, i);
    const KIVINT code = article ? publisherCode(article->get("SOURCE")) : -1;
    if (code == 0 || code == 3) tallyrank = true;
  }
  const std::string spindle = app->AppText("PrintQEMCopyright", "");
  return tallyrank ? app->AppText("PrintTallyrankCopyright", "") + ", " + spindle : spindle;
}

// Unlike ArticleText, every article is printed, each with its heading, whatever the tab or the
// genre.
void ABDBForm::PrintArticles(std::string& text, pagetext::LinkTable& links) {
  const auto check = [this](std::string_view code) { return LinkExists(code); };
  const kivTableObject* r = asTable(record_);
  const kivList* articles = r ? asList(r->get(textField_)) : nullptr;
  for (KIVINT i = 0; articles && i < articles->count(); ++i) {
    const kivTableObject* article = articleAt(articles, i);
    if (!article) continue;
    const KIVINT code = publisherCode(article->get("SOURCE"));
    const std::string heading = articleHeading(*article, code);
    Value body = article->get("TEXT");
    text = pagetext::appendSection(text, heading, isString(body) ? stringView(body) : std::string_view(), links, check);
  }
}

Value ABDBForm::PrintBody(const std::string& text, const pagetext::LinkTable& links, KIVINT width, KIVINT height) {
  Value layout = PrintLayout(text, width, height);
  // The links are resolved on the print layout, not on the page's.
  pagetext::resolveLinks(layout, links);
  return layout;
}

/*
 * Shows one genre's CATEGORY record: an essay chooser, the chosen essay as rich text, and buttons
 * for the genre's albums and artists. reopen finds the record from a record number, a genre name
 * or a genre code, loads it, fills the essay combo, and then selects an essay from the history or
 * from the app's genre-to-essay table. SelectEssay clears laidOut_ and redraws. Stepping between
 * records sets essaysPending_, so the next draw refills the essays and resets the selection and
 * page. selectedEssay_ is the index behind every essay lookup, history entry, article and
 * printout.
 */
#include "guide/screens/CategoryForm.h"

#include "discformat/Database.h"
#include "discformat/Vocabulary.h"
#include "framework/forms/ControlObject.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/RunDialog.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Cursor.h"
#include "guide/controls/MessageDlg.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

using namespace guidekey;

namespace {


// SOURCE values 0 to 3 pick the heading's text key; any other value, or a non-integer, gives no
// heading.
const char* headingKey(const Value& source) {
  switch (source.is(KIV_INT_TYPE) ? source.asInt() : -1) {
    case 0: return "TallyrankArticle";
    case 1: return "QEMArticle";
    case 2: return "KIVArticle";
    case 3: return "MusicianArticle";
    default: return nullptr;
  }
}

}  // namespace

const FormCommands* CategoryForm::commands() const {
  static const FormCommands table = FormCommands::of<CategoryForm>("CategoryForm", DBForm::commands(), {
      {"Album Section", &CategoryForm::albumSectionCommand},
      {"Band Section", &CategoryForm::bandSectionCommand},
      {"Essay ComboBox", &CategoryForm::essayCommand},
      {"View Menu", &CategoryForm::viewMenuCommand},
  });
  return &table;
}

// A selection that is not a string, or is empty, is ignored. The name travels as "Genre", which
// reopen turns into genre bits.
void CategoryForm::OpenFromMenu(const Value& selection) {
  GuideApplication* app = theGuide();
  if (!app || !isString(selection) || stringView(selection).empty()) return;
  app->openScreen(kCategoryForm, tableWith("Genre", selection));
}

std::string CategoryForm::genreCode() const {
  // A record without GENRE counts as genre 0.
  Value code = Database::GenreCodeFor(recordInt("GENRE", 0));
  return isString(code) ? std::string(stringView(code)) : std::string();
}

// Prefers the database's name for the code, then the record's own NAME, then the bare code.
std::string CategoryForm::genreName() {
  Database* d = db();
  Value name = d ? d->GenreNameFor(makeString(genreCode())) : kivNil;
  if (isString(name)) return std::string(stringView(name));
  const std::string own = recordText("NAME");
  return own.empty() ? genreCode() : own;
}

// Returns null when there are no essays or the index is out of range, and callers then fall back
// to the genre name or to empty text.
const kivTableObject* CategoryForm::essay() const {
  const kivTableObject* r = asTable(record_);
  const kivList* essays = r ? asList(r->get("ESSAYS")) : nullptr;
  if (!essays || selectedEssay_ < 0 || selectedEssay_ >= essays->count()) return nullptr;
  return asTable(essays->get(selectedEssay_));
}

std::string CategoryForm::CitationTitle() {
  const kivTableObject* e = essay();
  Value topic = e ? e->get("TOPIC") : kivNil;
  return isString(topic) ? std::string(stringView(topic)) : genreName();
}

// A missing table or a non-integer entry gives essay 0. The index may still be past the end, which
// SelectEssay and draw turn back to 0.
KIVINT CategoryForm::firstEssayFor(const std::string& code) {
  GuideApplication* app = theGuide();
  kivTableObject* table = app ? asTable(app->AppTableEntry("Genre to Essay Table")) : nullptr;
  Value index = table ? table->get(code) : kivNil;
  return index.is(KIV_INT_TYPE) ? index.asInt() : 0;
}

// A topic that is not a string becomes an empty string, so combo row i always stands for essay i.
void CategoryForm::fillEssays() {
  Value topics = makeList();
  const kivTableObject* r = asTable(record_);
  if (const kivList* essays = r ? asList(r->get("ESSAYS")) : nullptr) {
    for (KIVINT i = 0; i < essays->count(); ++i) {
      const kivTableObject* e = asTable(essays->get(i));
      Value topic = e ? e->get("TOPIC") : kivNil;
      asList(topics)->append(isString(topic) ? topic : makeString(""));
    }
  }
  performOn("Essay ComboBox", "Set List But Don't Redraw", topics);
}

const DBForm::RecordScreen& CategoryForm::recordScreen() const {
  static constexpr RecordScreen screen{"CATEGORY"};
  return screen;
}

// Per-record state is reset before the data is read. "Record Number" wins over a genre. A "Genre"
// name replaces any "Genre Code". An unknown genre shows a message and falls back to record 0, and
// a number outside the table shows another message and also uses 0. Without data, only the current
// number is brought back into range.
void CategoryForm::reopen(const Value& data) {
  Value keep = self();
  DBForm::reopen(data);
  selectedEssay_ = 0;
  essaysPending_ = false;
  textPage_ = 0;
  Database* d = db();
  const kivTableObject* t = asTable(data);
  if (t) {
    Value number = t->get("Record Number");
    Value code = t->get("Genre Code");
    // A genre named by the catalogue's code ("rock"), as menus and hot links name it.
    if (Value named = t->get("Genre"); isString(named)) code = makeInt(genreBitsForCode(stringView(named)));
    if (number.is(KIV_INT_TYPE)) {
      recordNumber_ = number.asInt();
    } else if (code.is(KIV_INT_TYPE) && d) {
      recordNumber_ = d->RecordNumberFor("CATEGORY GENRE", code);
      if (recordNumber_ < 0) {
        ShowMessage(makeString("This genre is not currently available."));
        recordNumber_ = 0;
      }
    }
    if (recordNumber_ < 0 || (d && recordNumber_ >= d->CountOf(tableName_))) {
      ShowMessage(makeString("Invalid Record Number"));
      recordNumber_ = 0;
    }
    if (Value page = t->get("Text Page"); page.is(KIV_INT_TYPE)) textPage_ = page.asInt();
  } else if (d && recordNumber_ >= d->CountOf(tableName_)) {
    recordNumber_ = 0;
  }
  // LoadRecord comes before fillEssays and SelectEssay, because both read record_.
  LoadRecord();
  fillEssays();
  if (t) {
    // A history entry brings back the scroll top and the essay; otherwise the genre's default
    // essay is selected.
    if (Value top = t->get("m_TextY"); top.is(KIV_INT_TYPE)) textTop_ = top.asInt();
    if (Value chosen = t->get("Selected Essay"); chosen.is(KIV_INT_TYPE)) {
      SelectEssay(chosen.asInt());
      return;
    }
  }
  SelectEssay(firstEssayFor(genreCode()));
}

void CategoryForm::SelectEssay(KIVINT index) {
  const kivTableObject* r = asTable(record_);
  const kivList* essays = r ? asList(r->get("ESSAYS")) : nullptr;
  const KIVINT count = essays ? essays->count() : 0;
  // An index from an older history or table that no longer fits shows the first essay.
  selectedEssay_ = index >= 0 && index < count ? index : 0;
  laidOut_ = false;
  draw();
}

// The history text is the prefix, then "genre: topic". "Selected Essay" is stored so that reopen
// can restore the same essay.
Value CategoryForm::historyState() {
  Value state = DBForm::historyState();
  Value prefix = lookup(kHistoryText);
  const kivTableObject* e = essay();
  Value topic = e ? e->get("TOPIC") : kivNil;
  asTable(state)->put(kHistoryText, makeString((isString(prefix) ? std::string(stringView(prefix)) : std::string()) +
                                               genreName() + ": " + (isString(topic) ? std::string(stringView(topic)) : std::string())));
  asTable(state)->put("Selected Essay", makeInt(selectedEssay_));
  return state;
}

// The wait cursor is restored at the end. appendSection joins InfoText, the source heading and the
// essay body, and keeps only the links that LinkExists accepts. Without an essay, empty text is
// laid out.
void CategoryForm::ArticleText() {
  Value previous = setCursor(waitCursor());
  const kivTableObject* e = essay();
  std::string heading;
  pagetext::LinkTable links;
  std::string text;
  if (e) {
    Value topic = e->get("TOPIC");
    if (isString(topic)) {
      if (kivControlObject* combo = asControl(forms::findResourceQuietly("Essay ComboBox"))) {
        combo->putProperty(makeString("String Value"), topic);
      }
    }
    GuideApplication* app = theGuide();
    const char* key = headingKey(e->get("SOURCE"));
    // No heading is used when the genre code is "zonk".
    if (key && app && genreCode() != "zonk") heading = pagetext::escapeRichText(app->AppText(key, ""));
    Value body = e->get("ESSAY");
    text = pagetext::appendSection(InfoText(), heading, isString(body) ? stringView(body) : std::string_view(), links,
                                   [this](std::string_view code) { return LinkExists(code); });
  }
  LayoutText(text, links);
  setCursor(previous);
}

// The pending essay reset after a record step runs before anything is drawn, so the combo, title
// and text all describe the new record. The combo is disabled when there are fewer than two
// essays. Each section button is enabled only when the "genre_<code>" keyword search finds albums
// or artists.
void CategoryForm::draw() {
  Value keep = self();
  UpdateRecordButtons();
  if (essaysPending_) {
    fillEssays();
    selectedEssay_ = firstEssayFor(genreCode());
    const kivTableObject* r = asTable(record_);
    const kivList* essays = r ? asList(r->get("ESSAYS")) : nullptr;
    if (!essays || selectedEssay_ >= essays->count()) selectedEssay_ = 0;
    textPage_ = 0;
    essaysPending_ = false;
    laidOut_ = false;
  }
  GuideApplication* app = theGuide();
  const std::string name = genreName();
  if (app) performOn("View Menu Button", "setLabel", makeString(app->AppText("StringViewBy", "View: ") + name));
  const kivTableObject* r = asTable(record_);
  const kivList* essays = r ? asList(r->get("ESSAYS")) : nullptr;
  if (kivControlObject* combo = asControl(forms::findResourceQuietly("Essay ComboBox"))) {
    combo->putBoolProperty("Disabled", !(essays && essays->count() >= 2));
  }
  Database* d = db();
  Value albums;
  Value artists;
  if (d) d->SearchKeywords(makeString("genre_" + genreCode()), &albums, &artists);
  enableNamed("Band Section Button", asList(artists) && asList(artists)->count() > 0);
  enableNamed("Album Section Button", asList(albums) && asList(albums)->count() > 0);
  DBForm::draw();
  DrawTextItem("Category Title", makeString(name), true);
}

// The flag is set only when a step will happen, so pressing at the first or last record keeps the
// current essay.
void CategoryForm::PreviousRecord() {
  if (!HasPreviousRecord()) return;
  essaysPending_ = true;
  DBForm::PreviousRecord();
}

void CategoryForm::NextRecord() {
  if (!HasNextRecord()) return;
  essaysPending_ = true;
  DBForm::NextRecord();
}

void CategoryForm::albumSectionCommand() {
  if (GuideApplication* app = theGuide()) app->openScreen(kAlbumForm, tableWith("Active Genre", makeString(genreCode())));
}

void CategoryForm::bandSectionCommand() {
  if (GuideApplication* app = theGuide()) app->openScreen(kBandForm, tableWith("Active Genre", makeString(genreCode())));
}

// Choosing the essay already shown does nothing. The history state is taken before the change and
// recorded after it, so going back returns to the previous essay. The scroll starts again at the
// top.
void CategoryForm::essayCommand() {
  kivControlObject* combo = asControl(forms::findResourceQuietly("Essay ComboBox"));
  Value index = combo ? combo->getProperty(makeString("Selected Index")) : kivNil;
  if (!index.is(KIV_INT_TYPE) || index.asInt() == selectedEssay_) return;
  Value keep = self();
  Value before = historyState();
  scrollValue_ = 0;
  resetScroller();
  SelectEssay(index.asInt());
  recordStep(before);
}

// When CatViewDlg is not available as a dialog, it is opened as a screen instead. Otherwise it
// runs as a dialog and its selection opens a genre.
void CategoryForm::viewMenuCommand() {
  GuideApplication* app = theGuide();
  if (!app) return;
  if (!app->screenAvailable("CatViewDlg")) {
    app->openScreen("CatViewDlg", kivNil);
    return;
  }
  Value keep = self();
  Value result = runDialog(makeString("CatViewDlg"));
  kivTableObject* r = asTable(result);
  if (r) OpenFromMenu(r->get(kSelection));
}


// --- Printing ------------------------------------------------------------------------------------

std::string CategoryForm::PrintTitle() {
  GuideApplication* app = theGuide();
  return app ? app->AppText("Print Title", "") : std::string();
}

// For example, print title "T" with topic "E" gives "T: E".
std::string CategoryForm::PrintJobDescription() {
  const kivTableObject* e = essay();
  Value topic = e ? e->get("TOPIC") : kivNil;
  return PrintTitle() + ": " + (isString(topic) ? std::string(stringView(topic)) : std::string());
}

// SOURCE 0 gives the Tallyrank notice; any other source, or no essay at all, gives the QEM notice.
std::string CategoryForm::PrintFooterText() {
  GuideApplication* app = theGuide();
  if (!app) return {};
  const kivTableObject* e = essay();
  Value source = e ? e->get("SOURCE") : kivNil;
  return source.is(KIV_INT_TYPE) && source.asInt() == 0 ? app->AppText("PrintTallyrankCopyright", "")
                                                        : app->AppText("PrintQEMCopyright", "");
}

// Builds rich text: the topic at \fs32, an author line only when there is an author, and the
// genre, then the essay body at \fs20 without the info section. The graphics flag is not used. The
// links gathered by appendSection are resolved on the laid-out print pages.
Value CategoryForm::PrintText(bool, KIVINT width, KIVINT height) {
  const kivTableObject* e = essay();
  const auto field = [e](const char* key) {
    Value v = e ? e->get(key) : kivNil;
    return isString(v) ? std::string(stringView(v)) : std::string();
  };
  std::string text = "{\\fs32" + BoldLabel("PrintStringArticle", "Article") + " " +
                     pagetext::escapeRichText(field("TOPIC")) + "\\par}";
  if (const std::string author = field("AUTHOR"); !author.empty())
    text += "{\\fs24" + BoldLabel("PrintStringAuthor", "Written by ") + " " + pagetext::escapeRichText(author) + "\\par}";
  text += "{\\fs24" + BoldLabel("PrintStringCategory", "Genre") + " " + pagetext::escapeRichText(genreName()) +
          "\\par}\\par";
  pagetext::LinkTable links;
  std::string heading;
  GuideApplication* app = theGuide();
  if (const char* key = e ? headingKey(e->get("SOURCE")) : nullptr; key && app && genreCode() != "zonk")
    heading = pagetext::escapeRichText(app->AppText(key, ""));
  Value body = e ? e->get("ESSAY") : kivNil;
  text += "{\\fs20 " + pagetext::appendSection("", heading, isString(body) ? stringView(body) : std::string_view(), links,
                                               [this](std::string_view code) { return LinkExists(code); }) +
          "}";
  Value layout = PrintLayout(text, width, height);
  pagetext::resolveLinks(layout, links);
  return layout;
}

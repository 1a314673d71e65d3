/*
 * Runs the dialog that adds albums to the shopping list. open records the list's current size and
 * fills the album list from the keyword search "All". The View command runs a view dialog and
 * confirms the loss of any selections. showView then refills the list from all albums, the stored
 * search's album results, or a genre keyword. endDialog refuses OK when the picked albums exceed
 * the room left under the maximum, and result carries the picked record numbers.
 */
#include "guide/shopping/AddAlbumDlg.h"

#include "discformat/Database.h"
#include "framework/forms/ControlObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "framework/forms/RunDialog.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/ListViewer.h"
#include "guide/controls/MessageDlg.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shopping/ShoppingList.h"

namespace {

constexpr const char* kAlbumList = "Album List";
constexpr const char* kViewButton = "View By Button";
constexpr const char* kSearchResults = "Search Results";

// An application text by key, or the fallback when there is no application.
std::string text(std::string_view key, std::string_view fallback) {
  GuideApplication* app = theGuide();
  return app ? app->AppText(key, fallback) : std::string(fallback);
}

// The stored search's albums, or nil when there is none.
Value storedSearchAlbums() {
  GuideApplication* app = theGuide();
  kivTableObject* info = app ? asTable(app->searchInfo()) : nullptr;
  Value albums = info ? info->get("ALBUM RESULTS") : kivNil;
  kivList* l = asList(albums);
  // An empty result list counts as none, so showView falls back to all albums and viewCommand
  // disables the choice.
  return l && l->count() > 0 ? albums : kivNil;
}

// Returns the album entries matching the query from the database's keyword search; the artists it
// also finds are dropped. With no database, or when the search leaves no list, a fresh empty list
// comes back, so callers can always hand the result to the viewer.
Value keywordAlbums(std::string_view query) {
  GuideApplication* app = theGuide();
  Database* db = app ? asDatabase(app->database()) : nullptr;
  Value albums = makeList(4, 100, KIV_INT_ELEMENTS);
  if (!db) return albums;
  Value artists;
  db->SearchKeywords(query, &albums, &artists);
  return asList(albums) ? albums : makeList(4, 100, KIV_INT_ELEMENTS);
}

}  // namespace

kivListViewer* AddAlbumDlg::albumList() { return dynamic_cast<kivListViewer*>(asControl(resolve(lookup(kAlbumList)))); }

void AddAlbumDlg::open(const Value& data) {
  kivTableObject* d = asTable(data);
  Value size = d ? d->get("Current Shopping List Size") : kivNil;
  // The size is read before the base open. A missing or non-integer size counts as an empty list.
  currentSize_ = size.type() == KIV_INT_TYPE ? size.asInt() : 0;
  GuideDlg::open(data);
  Value keep = self();
  if (kivListViewer* list = albumList()) {
    list->setList(keywordAlbums("All"), false);
    setControlActive(resolve(lookup(kAlbumList)), true);
    list->draw();
  }
  forms::flushRelative(0, 0, width_, height_);
}

void AddAlbumDlg::setViewLabel(std::string_view name) {
  Value button = resolve(lookup(kViewButton));
  // The label is the "View: " prefix text followed by the view's name.
  kivPerform(button, "setLabel", makeString(text("StringViewBy", "View: ") + std::string(name)));
  kivPerform(button, "Draw");
}

// An empty or non-string selection changes nothing. The list is scrolled to the top for each new
// view.
void AddAlbumDlg::showView(const Value& selection) {
  if (!isString(selection) || stringView(selection).empty()) return;
  kivListViewer* list = albumList();
  if (!list) return;
  const std::string_view chosen = stringView(selection);
  Value albums;
  if (chosen == "All") {
    setViewLabel(text("StringAll", "All"));
    albums = keywordAlbums("All");
  } else if (chosen == kSearchResults) {
    setViewLabel(text("StringSearchResults", "Search results"));
    albums = storedSearchAlbums();
    // With no stored search the list falls back to all albums, while the label still says search
    // results.
    if (albums.isNil()) albums = keywordAlbums("All");
  } else {
    GuideApplication* app = theGuide();
    // A genre code is labelled with its name from the GenreMap table, or with the code itself when
    // none is found. It is searched as "genre_" plus the code, so "rock" becomes "genre_rock".
    kivTableObject* genres = app ? asTable(app->AppTableEntry("GenreMap")) : nullptr;
    Value name = genres ? genres->get(selection) : kivNil;
    setViewLabel(isString(name) ? stringView(name) : chosen);
    albums = keywordAlbums("genre_" + std::string(chosen));
  }
  list->setList(albums, false);
  list->scrollTo(0);
  list->draw();
  forms::flushRelative(0, 0, width_, height_);
}

// The view dialog opens at the last pointer position, with "Search Results" disabled when there is
// no stored search. When albums are already picked, the new view needs the user's acceptance in
// the attention dialog, since it replaces the rows. Declining or cancelling keeps the current
// view.
void AddAlbumDlg::viewCommand() {
  Value keep = self();
  kivApplication* app = theApplication();
  Value data = makeTable();
  asTable(data)->put("X Offset", makeInt(app ? app->lastPointerX : 0));
  asTable(data)->put("Y Offset", makeInt(app ? app->lastPointerY : 0));
  Value disabled = makeList();
  if (storedSearchAlbums().isNil()) asList(disabled)->append(makeString(kSearchResults));
  asTable(data)->put("Disabled List", disabled);
  Value result = runDialog(makeString("AddAlbumViewDlg"), data);
  kivTableObject* r = asTable(result);
  Value selection = r ? r->get("Selection") : kivNil;
  if (!isString(selection) || stringView(selection).empty()) return;
  kivListViewer* list = albumList();
  if (list && list->selectedCount() > 0) {
    Value answer = runDialog(makeString("AttentionDlg"), makeString(text("StringLoseSelections", "Your selections will be lost.")));
    kivTableObject* a = asTable(answer);
    if (!a || !isTrue(a->get("Accepted"))) return;
  }
  showView(selection);
}

const FormCommands* AddAlbumDlg::commands() const {
  using D = AddAlbumDlg;
  static const FormCommands table = FormCommands::of<D>("AddAlbumDlg", GuideDlg::commands(), {
      {"View", &D::viewCommand},
  });
  return &table;
}

// Collects the integer rows the viewer has selected, masked with ShoppingList::kLowBits.
// Non-integer rows are skipped.
Value AddAlbumDlg::selectedAlbums() {
  Value albums = makeList(4, 100, KIV_INT_ELEMENTS);
  kivListViewer* list = albumList();
  kivList* rows = list ? asList(list->list()) : nullptr;
  for (KIVINT row = 0; rows && row < rows->count(); ++row) {
    Value entry = rows->get(row);
    if (list->isSelected(row) && entry.type() == KIV_INT_TYPE) asList(albums)->appendInt(entry.asInt() & ShoppingList::kLowBits);
  }
  return albums;
}

// room is the maximum less currentSize_. With a maximum of 50 and 45 already on the list, picking
// 6 is refused and the message says 5 more can be added; a list already over the maximum shows 0.
// Returning without calling the base keeps the dialog open.
void AddAlbumDlg::endDialog() {
  GuideApplication* app = theGuide();
  const KIVINT maximum = app ? ShoppingList::maximumFrom(app->AppTableEntry("Shopping List Add Maximum")) : ShoppingList::kDefaultMaximum;
  const KIVINT picked = asList(selectedAlbums())->count();
  const KIVINT room = maximum - currentSize_;
  if (room < picked) {
    ShowMessage(makeString(text("Add Albums: Number Can Add 1", "The list holds ") + std::to_string(currentSize_) +
                           text("Add Albums: Number Can Add 2", " albums; you can add ") + std::to_string(std::max<KIVINT>(room, 0)) +
                           text("Add Albums: Number Can Add 3", " more.")));
    return;
  }
  GuideDlg::endDialog();
}

Value AddAlbumDlg::result() {
  Value table = GuideDlg::result();
  // "Selected Albums" is added only when accepted; otherwise the base table goes back as it is.
  if (accepted()) asTable(table)->put("Selected Albums", selectedAlbums());
  return table;
}


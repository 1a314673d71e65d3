/*
 * Runs the shopping list screen. The list is kept as saved identifiers in the globals and shown as
 * a screen list in the "Shopping List" viewer. On opening or returning, arrive merges any album
 * passed in and fills the viewer. Every change then goes through setScreenList, which clamps the
 * selection, redraws, refreshes the buttons and stores the list straight back into the globals.
 * Removals and clears push a snapshot onto undo_, which undo pops and which open and close empty.
 * Export, upload, album opening and printing all read the screen list as it stands.
 */
#include "guide/shopping/ShopListForm.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "discformat/Database.h"
#include "framework/forms/ControlObject.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "framework/forms/RunDialog.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/HostServices.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/ListViewer.h"
#include "guide/controls/MessageDlg.h"
#include "guide/shell/ExportText.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"
#include "guide/shell/PageText.h"
#include "guide/shopping/BrowserHandoff.h"
#include "guide/shopping/ShoppingExport.h"

namespace fs = std::filesystem;
using namespace guidekey;

namespace {

constexpr const char* kListControl = "Shopping List";
constexpr const char* kShoppingListKey = "Shopping List";
constexpr KIVINT kDeleteKey = KIV_KEY_DELETE;
constexpr const char* kAddAlbumDlg = "AddAlbumDlg";
constexpr const char* kClearYesNoDlg = "ClearYesNoDlg";

// A dialog counts as accepted only when its result is a table whose accepted entry is true.
bool accepted(const Value& result) {
  kivTableObject* r = asTable(result);
  return r && isTrue(r->get(kAccepted));
}

// Without a running guide the fallback text is used.
std::string text(std::string_view key, std::string_view fallback) {
  GuideApplication* app = theGuide();
  return app ? app->AppText(key, fallback) : std::string(fallback);
}

}  // namespace

// The table is built once. It inherits the base form's commands, and the "Search" entry replaces
// the inherited one.
const FormCommands* ShopListForm::commands() const {
  static const FormCommands table = FormCommands::of<ShopListForm>("ShopListForm", GuideForm::commands(), {
      {"Add Album", &ShopListForm::addAlbumCommand},
      {"Delete Album", &ShopListForm::deleteAlbumCommand},
      {"Clear List", &ShopListForm::clearListCommand},
      {"Shopping", &ShopListForm::shoppingCommand},
      // A double click or Return on a row opens that album too.
      {"Shopping List", &ShopListForm::shoppingCommand},
      {"Upload List", &ShopListForm::uploadListCommand},
      {"Export List", &ShopListForm::exportCommand},
      {"Undo Remove", &ShopListForm::undoCommand},
      // The bar's "Search" button searches the list here (the system menu's "Search" does not).
      Command<ShopListForm>{"Search", &ShopListForm::searchListCommand}.replacing(),
  });
  return &table;
}

// With no application there is no database, and the list uses the default maximum. Otherwise the
// maximum comes from the application table.
ShoppingList ShopListForm::shoppingList() {
  GuideApplication* app = theGuide();
  if (!app) return ShoppingList(nullptr, ShoppingList::kDefaultMaximum);
  return ShoppingList(asDatabase(app->database()), ShoppingList::maximumFrom(app->AppTableEntry("Shopping List Add Maximum")));
}

kivListViewer* ShopListForm::viewer() {
  Value c = resolve(lookup(kListControl));
  return dynamic_cast<kivListViewer*>(asControl(c));
}

Value ShopListForm::screenList() {
  kivListViewer* v = viewer();
  return v ? v->list() : kivNil;
}

// --- Arrival and leaving ---------------------------------------------------------------------------

void ShopListForm::open(const Value& data) {
  // The undo stack is emptied before the base open, so removals made during an earlier visit
  // cannot be undone.
  undo_.clear();
  GuideForm::open(data);
  arrive(data);
}

void ShopListForm::reopen(const Value& data) {
  // The list now on screen is saved before arrive reads the globals again, so edits made before
  // the screen was left are not lost.
  storeList();
  arrive(data);
}

// A missing or non-list saved value starts an empty list. An "Album To Add" integer in the state
// is masked and added, and a full list shows the limit message. The list is written back to the
// globals when they exist, and the viewer then shows it with the first row selected.
void ShopListForm::arrive(const Value& state) {
  GuideApplication* app = theGuide();
  if (!app) return;
  Value keep = self();
  kivTableObject* globals = asTable(app->globals());
  Value saved = globals ? globals->get(kShoppingListKey) : kivNil;
  if (!asList(saved)) saved = makeList(4, 100, KIV_INT_ELEMENTS);
  ShoppingList list = shoppingList();
  if (kivTableObject* s = asTable(state)) {
    Value toAdd = s->get("Album To Add");
    if (toAdd.type() == KIV_INT_TYPE) {
      // The kind byte marks an album; the list holds the identifier alone.
      if (list.add(saved, toAdd.asInt() & ShoppingList::kLowBits) == ShoppingList::Added::full) showTooMany(list.maximum());
    }
  }
  if (globals) globals->put(kShoppingListKey, saved);
  setScreenList(list.screenListOf(saved), 0);
}

// Nothing is stored when there are no globals or no screen list. Otherwise the screen list is
// converted to saved identifiers.
void ShopListForm::storeList() {
  GuideApplication* app = theGuide();
  kivTableObject* globals = app ? asTable(app->globals()) : nullptr;
  Value screen = screenList();
  if (!globals || !asList(screen)) return;
  globals->put(kShoppingListKey, shoppingList().savedListOf(screen));
}

void ShopListForm::close() {
  storeList();
  undo_.clear();
  GuideForm::close();
}

Value ShopListForm::historyState() {
  Value t = makeTable();
  asTable(t)->put(kHistoryText, makeString(text(kHistoryText, "Shopping list")));
  return t;
}

// The selection is clamped into the list: with 3 entries, 5 becomes 2. An empty list gets -1,
// meaning no selection. Buttons are refreshed after the list is set, so their state follows the
// new count.
void ShopListForm::setScreenList(const Value& list, KIVINT selected) {
  kivListViewer* v = viewer();
  if (!v) return;
  Value keep = self();
  v->setList(list, false);
  const KIVINT count = asList(list) ? asList(list)->count() : 0;
  if (selected >= count) selected = count - 1;
  v->putProperty(makeString("Selected Index"), makeInt(count > 0 ? std::max<KIVINT>(selected, 0) : -1));
  setControlActive(resolve(lookup(kListControl)), true);
  refreshButtons();
  v->draw();
  forms::flushScreen();
  // Every change of the list (an addition, a removal, its undoing) is remembered at once, so
  // that it is written with the rest of the remembered state rather than when the screen closes.
  storeList();
}

void ShopListForm::refreshButtons() {
  kivList* list = asList(screenList());
  const bool filled = list && list->count() > 0;
  // A control is enabled and redrawn only when its state actually changes. Missing controls are
  // skipped.
  const auto enable = [this](std::string_view name, bool on) {
    Value c = resolve(lookup(name));
    kivControlObject* control = asControl(c);
    if (!control || control->isEnabled() == on) return;
    enableControl(c, on);
    kivPerform(c, "Draw");
  };
  enable("Delete Album Button", filled);
  enable("Clear List Button", filled);
  enable("Export List Button", filled);
  enable("Shopping Button", filled);
  enable("Undo Remove Button", !undo_.empty());
  GuideApplication* app = theGuide();
  // Without commerce the upload button stays as the screen's resources set it.
  if (!app || !app->AppFlag(kNonCommerce, false)) enable("Upload List Button", filled);
}

void ShopListForm::keyDown(KIVINT character, KIVINT flags) {
  const bool control = (flags & KIV_FLAG_CONTROL) != 0;
  // Ctrl+letter comes as the key and then as the control character it types; the second is
  // dropped so the command runs once.
  if (control && (character == 5 || character == 26)) return;
  if (control && (character == 'e' || character == 'E')) {
    exportCommand();
    return;
  }
  if (control && (character == 'z' || character == 'Z')) {
    undoCommand();
    refreshButtons();
    return;
  }
  // Delete with Control held is passed on to the base form.
  if (character == kDeleteKey && !control) {
    deleteAlbumCommand();
    refreshButtons();
    return;
  }
  GuideForm::keyDown(character, flags);
}

// --- Commands ---------------------------------------------------------------------------------------

void ShopListForm::showTooMany(KIVINT maximum) {
  ShowMessage(makeString(text("Add Albums: Too Many Albums 1", "The shopping list holds at most ") + std::to_string(maximum) +
                         text("Add Albums: Too Many Albums 2", " albums.")));
}

// A list already at its maximum shows the limit message before the dialog opens. The dialog is
// told the current size of the list.
void ShopListForm::addAlbumCommand() {
  GuideApplication* app = theGuide();
  if (!app) return;
  ShoppingList list = shoppingList();
  kivList* screen = asList(screenList());
  const KIVINT size = screen ? screen->count() : 0;
  if (list.isFull(size)) {
    showTooMany(list.maximum());
    return;
  }
  Value keep = self();
  Value data = makeTable();
  asTable(data)->put("Current Shopping List Size", makeInt(size));
  Value result = runDialog(makeString(kAddAlbumDlg), data);
  if (!accepted(result)) return;
  Value selected = asTable(result)->get("Selected Albums");
  Value previous = setCursor(waitCursor());
  // The selected albums are merged into the current screen list. With no screen list they are
  // merged into nil.
  Value merged = screen ? ShoppingList::unionOf(screenList(), selected) : ShoppingList::unionOf(kivNil, selected);
  setCursor(previous);
  // Additions are saved at once.
  if (kivTableObject* globals = asTable(app->globals())) globals->put(kShoppingListKey, list.savedListOf(merged));
  setScreenList(merged, 0);
}

// The value stored is what copy() returns, not the screen list value itself.
void ShopListForm::rememberForUndo() {
  Value screen = screenList();
  if (kivList* l = asList(screen)) undo_.push_back(l->copy());
}

void ShopListForm::deleteAlbumCommand() {
  kivListViewer* v = viewer();
  kivList* list = asList(screenList());
  if (!v || !list || list->count() == 0) return;
  const KIVINT index = v->currentIndex();
  if (index < 0 || index >= list->count()) return;
  rememberForUndo();
  Value remaining = list->copy();
  kivList* r = asList(remaining);
  // Every entry except the removed index is copied across, in order. Removing index 2 of 3 asks
  // for selection 2, which setScreenList clamps to 1.
  Value after = makeList(std::max<KIVINT>(4, r->count()), 100, KIV_INT_ELEMENTS);
  for (KIVINT i = 0; i < r->count(); ++i) {
    if (i != index) asList(after)->append(r->get(i));
  }
  // The entry after the removed one takes its place; past the end, the new last entry.
  setScreenList(after, index);
}

void ShopListForm::clearListCommand() {
  Value keep = self();
  // Nothing changes unless the dialog is accepted. An empty list is not snapshotted, so undo never
  // brings back an empty list.
  if (!accepted(runDialog(makeString(kClearYesNoDlg)))) return;
  kivList* list = asList(screenList());
  if (list && list->count() > 0) rememberForUndo();
  setScreenList(makeList(4, 100, KIV_INT_ELEMENTS), 0);
}

// The snapshot is popped before it is shown. The current selection index is kept and clamped to
// the restored list.
void ShopListForm::undoCommand() {
  if (undo_.empty()) return;
  Value previous = undo_.back();
  undo_.pop_back();
  kivListViewer* v = viewer();
  const KIVINT selected = v ? v->currentIndex() : 0;
  setScreenList(previous, selected);
}

// Missing entries only show a message. The list is stored before the album screen opens, and the
// record number passed on has the kind bits masked off.
void ShopListForm::shoppingCommand() {
  kivListViewer* v = viewer();
  kivList* list = asList(screenList());
  if (!v || !list) return;
  const KIVINT index = v->currentIndex();
  if (index < 0 || index >= list->count()) return;
  const KIVINT entry = list->get(index).asInt();
  GuideApplication* app = theGuide();
  if (!app) return;
  if (ShoppingList::isMissing(entry)) {
    ShowMessage(makeString(app->AppText("Missing Album Message", "This album is no longer on this disc.")));
    return;
  }
  storeList();
  Value data = makeTable();
  asTable(data)->put("Record Number", makeInt(entry & ShoppingList::kLowBits));
  app->openScreen(kAlbumForm, data);
}

void ShopListForm::uploadListCommand() {
  GuideApplication* app = theGuide();
  if (!app) return;
  BrowserHandoff(*app).ShoppingUpload(screenList());
}

void ShopListForm::searchListCommand() {
  // The list is saved before the search screen takes over.
  storeList();
  OpenSearch();
}

// Missing albums are exported too, labelled with the missing-album text. The CSV file is written
// first, then the text file. The first failed write shows a message and returns an empty result,
// even when the CSV file was already written. The clipboard is filled only after both files are
// written.
std::vector<std::string> ShopListForm::exportList() {
  GuideApplication* app = theGuide();
  kivList* list = asList(screenList());
  if (!app || !list || list->count() == 0) return {};
  ShoppingList shopping = shoppingList();
  std::vector<ShoppingList::Album> albums;
  for (KIVINT i = 0; i < list->count(); ++i) albums.push_back(shopping.albumOf(list->get(i).asInt()));
  const std::string missing = app->AppText("Missing Album Export Text", "No longer on this disc");
  auto directory = host::userDataDirectory("orvell");
  if (!directory) {
    ShowMessage(makeString(directory.error()));
    return {};
  }
  const std::string plain = ShoppingExport::text(albums, missing);
  const std::vector<std::pair<std::string, std::string>> files = {
      {(fs::path(*directory) / "shopping-list.csv").string(), ShoppingExport::csv(albums, missing)},
      {(fs::path(*directory) / "shopping-list.txt").string(), plain},
  };
  std::vector<std::string> written;
  for (const auto& [path, contents] : files) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    out.close();
    if (!out) {
      ShowMessage(makeString("Cannot write " + path));
      return {};
    }
    written.push_back(path);
  }
  // The clipboard gets the plain text converted from UTF-8 to Windows-1252.
  host::setClipboardText(host::utf8ToWindows1252(plain));
  return written;
}

void ShopListForm::exportCommand() {
  const std::vector<std::string> written = exportList();
  // An empty result means nothing was written, or a message was already shown, so no saved message
  // follows.
  if (written.empty()) return;
  const std::string message = exporttext::savedFilesMessage(
      text("Shopping List Exported", "The shopping list is saved as "), written,
      text("Shopping List Exported In", " in"), text("Shopping List Exported 2", "and copied to the clipboard."));
  ShowMessage(makeString(message));
}

// --- Printing -----------------------------------------------------------------------------------------

bool ShopListForm::CanPrint() {
  kivList* list = asList(screenList());
  return list && list->count() > 0;
}

std::string ShopListForm::PrintTitle() { return text("Print Title", "Shopping list"); }

Value ShopListForm::PrintText(bool, KIVINT width, KIVINT height) { return PrintLayout(PrintRichText(), width, height); }

// The result is empty when there is no database or no list.
std::string ShopListForm::PrintRichText() {
  GuideApplication* app = theGuide();
  Database* db = app ? asDatabase(app->database()) : nullptr;
  kivList* list = asList(screenList());
  std::string rich;
  if (!db || !list) return rich;
  // The summaries are numbered as the albums are.
  const KIVINT records = db->CountOf("ALBUM");
  for (KIVINT i = 0; i < list->count(); ++i) {
    const KIVINT entry = list->get(i).asInt();
    // Missing entries and record numbers outside the album table's count are skipped.
    if (ShoppingList::isMissing(entry) || entry < 0 || entry >= records) continue;
    Value summary = db->GetRecord("ALBUM RESULTS", entry);
    if (!isString(summary)) continue;
    std::vector<std::string> pieces;
    std::string_view rest = stringView(summary);
    // The summary is split on every "=": "T=A" gives ["T","A"], and "T==A" gives ["T","","A"]. A
    // string with no "=" gives one piece and is skipped below.
    while (true) {
      const std::size_t cut = rest.find('=');
      pieces.emplace_back(rest.substr(0, cut));
      if (cut == std::string_view::npos) break;
      rest.remove_prefix(cut + 1);
    }
    if (pieces.size() < 2) continue;
    // An empty second piece falls back to the third, so "T==A" still prints "A" as the artist.
    const std::string& second = pieces[1].empty() && pieces.size() > 2 ? pieces[2] : pieces[1];
    // The title is printed in bold italic, the second piece on the next line indented by six
    // spaces, with a blank line after it.
    rich += "{\\b\\i " + pagetext::escapeRichText(pieces[0]) + "}{\\par }      " + pagetext::escapeRichText(second) + "{\\par\\par }";
  }
  return rich;
}


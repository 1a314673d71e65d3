/*
 * Runs the favourites screen. arrive() loads the saved order and refreshes saved names from the
 * catalogue; showList() then fills the list viewer with key strings in the order from
 * Favourites::ordered, chooses a row and updates the buttons. The commands read the chosen key
 * back from the viewer's list, change the globals through Favourites and call showList again.
 * undo_ holds a snapshot of the whole saved list before each removal and is cleared on open and
 * close; order_ follows the "Favourites Order" global.
 */
#include "guide/favourites/FavouritesForm.h"

#include <algorithm>
#include <filesystem>

#include "discformat/Database.h"
#include "framework/forms/ControlObject.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/HostServices.h"
#include "framework/runtime/Resources.h"
#include "guide/controls/ListViewer.h"
#include "guide/controls/MessageDlg.h"
#include "guide/favourites/FavouriteCatalogue.h"
#include "guide/favourites/FavouritesExport.h"
#include "guide/shell/ExportText.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

namespace fs = std::filesystem;
using namespace guidekey;

namespace {

// This name is also a command identifier, so activating the list opens the chosen favourite.
constexpr const char* kListControl = "Favourites List";
// Where the chosen order is remembered, beside the favourites.
constexpr const char* kOrderKey = "Favourites Order";

// Without a running guide the fallback text is used as it is.
std::string text(std::string_view key, std::string_view fallback) {
  GuideApplication* app = theGuide();
  return app ? app->AppText(key, fallback) : std::string(fallback);
}

// Ctrl+letter comes as the key and then as the control character it types (Ctrl+E as 5); the
// second is dropped so that the command runs once.
bool typedByCommandKey(KIVINT character) { return character == 5 || character == 14 || character == 20 || character == 26; }

}  // namespace

const FormCommands* FavouritesForm::commands() const {
  // The table is static, built on the first call with GuideForm's commands as its base, and shared
  // by every instance.
  static const FormCommands table = FormCommands::of<FavouritesForm>("FavouritesForm", GuideForm::commands(), {
      {"Open Favourite", &FavouritesForm::openCommand},
      // A double click or Return on a row opens that page too.
      {"Favourites List", &FavouritesForm::openCommand},
      {"Remove Favourite", &FavouritesForm::removeCommand},
      {"Undo Remove", &FavouritesForm::undoCommand},
      {"Sort By Name", &FavouritesForm::sortByNameCommand},
      {"Sort By Date", &FavouritesForm::sortByDateCommand},
      {"Export Favourites", &FavouritesForm::exportCommand},
  });
  return &table;
}

std::string FavouritesForm::kindText(Favourites::Kind kind) {
  switch (kind) {
    case Favourites::Kind::album: return text("Favourite Kind Album", "Album");
    case Favourites::Kind::artist: return text("Favourite Kind Artist", "Artist");
    // Genre is returned after the switch, so a value outside the enum also reads as genre.
    case Favourites::Kind::genre: break;
  }
  return text("Favourite Kind Genre", "Genre");
}

kivListViewer* FavouritesForm::viewer() {
  // Null when the control is missing or is not a list viewer; every caller checks for that.
  Value c = resolve(lookup(kListControl));
  return dynamic_cast<kivListViewer*>(asControl(c));
}

std::vector<std::string> FavouritesForm::shownKeys() {
  std::vector<std::string> keys;
  kivListViewer* v = viewer();
  const kivList* list = v ? asList(v->list()) : nullptr;
  for (KIVINT i = 0; list && i < list->count(); ++i) {
    // Entries that are not strings are skipped.
    if (isString(list->get(i))) keys.emplace_back(stringView(list->get(i)));
  }
  return keys;
}

std::string FavouritesForm::chosenKey() {
  kivListViewer* v = viewer();
  const std::vector<std::string> keys = shownKeys();
  const KIVINT index = v ? v->currentIndex() : -1;
  // When no row is chosen or the index lies past the keys, the key is empty, and every command
  // treats that as nothing to act on.
  return index >= 0 && index < static_cast<KIVINT>(keys.size()) ? keys[index] : std::string();
}

// --- Arrival and leaving ---------------------------------------------------------------------------

void FavouritesForm::open(const Value& data) {
  // A fresh opening starts with no undo history.
  undo_.clear();
  GuideForm::open(data);
  arrive();
}

// Reopening rebuilds the list but leaves undo_ as it is.
void FavouritesForm::reopen(const Value&) { arrive(); }

void FavouritesForm::close() {
  undo_.clear();
  GuideForm::close();
}

void FavouritesForm::arrive() {
  GuideApplication* app = theGuide();
  if (!app) return;
  Value keep = self();
  const kivTableObject* globals = asTable(app->globals());
  const Value order = globals ? globals->get(kOrderKey) : kivNil;
  // Only the text "name" selects the by-name order; anything else, nil included, gives newest
  // first.
  order_ = isString(order) && stringView(order) == "name" ? Favourites::Order::byName : Favourites::Order::newestFirst;
  // The saved names follow the catalogue, so that a page a later disc loses is shown by the
  // name it last had.
  Favourites favourites(app->globals());
  std::vector<Favourite> saved = favourites.all();
  const FavouriteCatalogue catalogue(asDatabase(app->database()));
  bool renamed = false;
  for (Favourite& f : saved) {
    const FavouriteCatalogue::Page page = catalogue.pageOf(f.key);
    // A page the catalogue no longer has, or gives with an empty name, keeps its saved name; the
    // globals are written only when at least one name changed.
    if (!page.missing() && !page.name.empty() && page.name != f.name) {
      f.name = page.name;
      renamed = true;
    }
  }
  if (renamed) favourites.replace(saved);
  // The first row is chosen.
  showList(0);
}

Value FavouritesForm::historyState() {
  Value t = makeTable();
  const Value shown = lookup(kHistoryText);
  // Falls back to "Favourites" when the form has no "History Text" string.
  asTable(t)->put(kHistoryText, isString(shown) ? shown : makeString("Favourites"));
  return t;
}

void FavouritesForm::showList(KIVINT selected) {
  GuideApplication* app = theGuide();
  kivListViewer* v = viewer();
  if (!app || !v) return;
  Value keep = self();
  const std::vector<Favourite> shown = Favourites::ordered(Favourites(app->globals()).all(), order_);
  // The viewer's rows are only the keys, in the order shown.
  Value list = makeList(std::max<KIVINT>(4, static_cast<KIVINT>(shown.size())), 100);
  for (const Favourite& f : shown) asList(list)->append(makeString(f.key));
  v->setList(list, false);
  const auto count = static_cast<KIVINT>(shown.size());
  // With 3 rows, selected 5 becomes 2 and -1 becomes 0; an empty list selects -1.
  if (selected >= count) selected = count - 1;
  v->putProperty(makeString("Selected Index"), makeInt(count > 0 ? std::max<KIVINT>(selected, 0) : -1));
  // The buttons follow the new list before the viewer is drawn and the screen flushed.
  setControlActive(resolve(lookup(kListControl)), true);
  refreshButtons();
  v->draw();
  forms::flushScreen();
}

void FavouritesForm::refreshButtons() {
  const bool filled = !shownKeys().empty();
  const auto enable = [this](std::string_view name, bool on) {
    Value c = resolve(lookup(name));
    kivControlObject* control = asControl(c);
    // A control already in the wanted state is neither changed nor redrawn.
    if (!control || control->isEnabled() == on) return;
    enableControl(c, on);
    kivPerform(c, "Draw");
  };
  enable("Open Favourite Button", filled);
  enable("Remove Favourite Button", filled);
  enable("Export Favourites Button", filled);
  enable("Undo Remove Button", !undo_.empty());
  // Each sort button is enabled only while the other order is shown and there is something to
  // sort.
  enable("Sort By Name Button", filled && order_ != Favourites::Order::byName);
  enable("Sort By Date Button", filled && order_ != Favourites::Order::newestFirst);
}

void FavouritesForm::keyDown(KIVINT character, KIVINT flags) {
  const bool control = (flags & KIV_FLAG_CONTROL) != 0;
  if (control && typedByCommandKey(character)) return;
  // A lower-case letter is raised, so Ctrl with or without Shift gives the same command.
  const KIVINT letter = control && character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character;
  if (control && letter == 'E') {
    exportCommand();
  } else if (control && letter == 'Z') {
    undoCommand();
  } else if (control && letter == 'N') {
    sortBy(Favourites::Order::byName);
  } else if (control && letter == 'T') {
    sortBy(Favourites::Order::newestFirst);
  } else if (character == KIV_KEY_DELETE && !control) {
    removeCommand();
  } else {
    // Other keys go to the base form without the button refresh below.
    GuideForm::keyDown(character, flags);
    return;
  }
  // The buttons are refreshed only while this form is still the current one.
  if (currentFormObject() == this) refreshButtons();
}

// --- Commands ---------------------------------------------------------------------------------------

void FavouritesForm::openCommand() {
  GuideApplication* app = theGuide();
  const std::string key = chosenKey();
  const auto kind = Favourites::kindOf(key);
  if (!app || !kind) return;
  // A page that is gone from the disc brings up a message and is not opened.
  if (FavouriteCatalogue(asDatabase(app->database())).pageOf(key).missing()) {
    ShowMessage(makeString(text("Missing Favourite Message", "This page is no longer on this disc.")));
    return;
  }
  // The screen comes from the kind, and its arrival data from the key.
  app->openScreen(FavouriteCatalogue::screenOf(*kind), FavouriteCatalogue::arrivalOf(key));
}

void FavouritesForm::removeCommand() {
  GuideApplication* app = theGuide();
  kivListViewer* v = viewer();
  const std::string key = chosenKey();
  if (!app || !v || key.empty()) return;
  Favourites favourites(app->globals());
  const std::vector<Favourite> before = favourites.all();
  // A snapshot is pushed only when something was removed, so undo_ holds one entry per actual
  // removal.
  if (!favourites.remove(key)) return;
  undo_.push_back(before);
  // The row after the removed one takes its place; past the end, the new last row.
  showList(v->currentIndex());
}

void FavouritesForm::undoCommand() {
  GuideApplication* app = theGuide();
  if (!app || undo_.empty()) return;
  std::vector<Favourite> previous = std::move(undo_.back());
  undo_.pop_back();
  // What was starred elsewhere since stays; the removed favourite comes back in its place.
  Favourites favourites(app->globals());
  // For example, with snapshot [A, B, C] where B was removed and D was starred since, the globals
  // hold [A, C, D] and the result is [A, B, C, D]; a snapshot favourite removed elsewhere since
  // comes back too.
  for (const Favourite& now : favourites.all()) {
    const auto same = [&](const Favourite& f) { return f.key == now.key; };
    if (std::none_of(previous.begin(), previous.end(), same)) previous.push_back(now);
  }
  favourites.replace(previous);
  kivListViewer* v = viewer();
  // The current row position is kept, and showList clamps it.
  showList(v ? v->currentIndex() : 0);
}

void FavouritesForm::sortBy(Favourites::Order order) {
  GuideApplication* app = theGuide();
  if (!app) return;
  const std::string chosen = chosenKey();
  order_ = order;
  if (kivTableObject* globals = asTable(app->globals())) {
    // Stored as "name" or "date", which arrive() reads back.
    globals->put(kOrderKey, makeString(order == Favourites::Order::byName ? "name" : "date"));
  }
  // The chosen favourite stays chosen in its new place.
  const std::vector<Favourite> shown = Favourites::ordered(Favourites(app->globals()).all(), order_);
  KIVINT index = 0;
  for (KIVINT i = 0; i < static_cast<KIVINT>(shown.size()); ++i) {
    // If the chosen key is missing from the new order, or none was chosen, the first row is
    // chosen.
    if (shown[i].key == chosen) index = i;
  }
  showList(index);
}

std::vector<std::string> FavouritesForm::exportFavourites() {
  GuideApplication* app = theGuide();
  // The export follows the order shown, taken from the keys the viewer holds.
  const std::vector<std::string> keys = shownKeys();
  if (!app || keys.empty()) return {};
  const std::vector<Favourite> saved = Favourites(app->globals()).all();
  const FavouriteCatalogue catalogue(asDatabase(app->database()));
  std::vector<ExportedFavourite> rows;
  for (const std::string& key : keys) {
    const auto it = std::find_if(saved.begin(), saved.end(), [&](const Favourite& f) { return f.key == key; });
    // A key that is shown but no longer saved is left out.
    if (it == saved.end()) continue;
    const FavouriteCatalogue::Page page = catalogue.pageOf(key);
    ExportedFavourite row;
    row.key = key;
    // kindOf succeeds for every saved key, because all() keeps only valid ones; the application
    // text is converted from Windows-1252 like the texts below.
    row.kind = host::windows1252ToUtf8(kindText(*Favourites::kindOf(key)));
    // A missing page uses its saved name, a present one the catalogue's current name.
    row.name = page.missing() ? it->name : page.name;
    row.added = it->added;
    row.missing = page.missing();
    if (!page.picture.empty()) {
      // A picture gets a path only when its media file is found; the path is made absolute for the
      // file address.
      if (auto file = findMediaFile(page.picture)) row.picturePath = fs::absolute(*file).lexically_normal().string();
    }
    rows.push_back(std::move(row));
  }
  auto directory = host::userDataDirectory("orvell");
  if (!directory) {
    ShowMessage(makeString(directory.error()));
    return {};
  }
  const FavouritesExport::Texts texts{
      host::windows1252ToUtf8(text("Favourites Export Title", "Favourites")),
      host::windows1252ToUtf8(text("Missing Favourite Export Text", "No longer on this disc"))};
  const std::vector<std::pair<std::string, std::string>> files = {
      {(fs::path(*directory) / "favourites.csv").string(), FavouritesExport::csv(rows, texts)},
      {(fs::path(*directory) / "favourites.html").string(), FavouritesExport::html(rows, texts)},
  };
  std::vector<std::string> written;
  for (const auto& [path, contents] : files) {
    // Files are written in turn and the first failure stops with a message; a CSV written before
    // the failure stays on disk, but nothing is returned.
    if (host::Status done = host::writeFileSafely(path, contents); !done) {
      ShowMessage(makeString("Cannot write " + path + ": " + done.error()));
      return {};
    }
    written.push_back(path);
  }
  return written;
}

void FavouritesForm::exportCommand() {
  const std::vector<std::string> written = exportFavourites();
  // An empty result means there was nothing to export or a failure was already shown.
  if (written.empty()) return;
  const std::string message = exporttext::savedFilesMessage(
      text("Favourites Exported", "The favourites are saved as "), written, text("Favourites Exported In", " in"), "");
  ShowMessage(makeString(message));
}

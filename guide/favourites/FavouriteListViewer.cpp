/*
 * Shows the saved favourites as rows of kind, name and date added: rowOf builds each row from the
 * key in list_, the disc's catalogue and the saved favourites, and drawRow lays these out in three
 * columns inside the row's box. A favourite whose record is not on the disc keeps a name with a
 * suffix and may take its own colour.
 */
#include "guide/favourites/FavouriteListViewer.h"

#include <algorithm>

#include "discformat/Database.h"
#include "framework/forms/FormSupport.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "guide/favourites/FavouriteCatalogue.h"
#include "guide/favourites/Favourites.h"
#include "guide/favourites/FavouritesForm.h"
#include "guide/shell/GuideApplication.h"

// Returns an empty Row for an index outside the list, a non-string item or no application; each
// call builds a new catalogue and reads all saved favourites again.
FavouriteListViewer::Row FavouriteListViewer::rowOf(KIVINT row) const {
  Row shown;
  const kivList* l = asList(list_);
  if (!l || row < 0 || row >= l->count()) return shown;
  Value item = l->get(row);
  if (!isString(item)) return shown;
  const std::string_view key = stringView(item);
  GuideApplication* app = theGuide();
  if (!app) return shown;
  const auto kind = Favourites::kindOf(key);
  if (kind) shown.kind = FavouritesForm::kindText(*kind);
  const FavouriteCatalogue::Page page = FavouriteCatalogue(asDatabase(app->database())).pageOf(key);
  const std::vector<Favourite> saved = Favourites(app->globals()).all();
  const auto it = std::find_if(saved.begin(), saved.end(), [&](const Favourite& f) { return f.key == key; });
  if (it != saved.end()) shown.added = it->added;
  shown.missing = page.missing();
  if (!shown.missing) {
    shown.name = page.name;
  } else {
    const Value missing = resolve(property("Missing Text"));
    // Without a record the saved name is used, or the key when there is none, followed by "Missing
    // Text" or the built-in suffix.
    shown.name = it != saved.end() && !it->name.empty() ? it->name : std::string(key);
    shown.name += isString(missing) ? std::string(stringView(missing)) : std::string(" (not on this disc)");
  }
  return shown;
}

void FavouriteListViewer::drawRow(KIVINT row, const gfx::IntRect& r) {
  DrawingContext* dc = forms::drawing();
  if (!dc) return;
  const Row shown = rowOf(row);
  const KIVINT margin = getIntProperty("Margin", 0);
  const KIVINT kindWidth = getIntProperty("Kind Width", 56);
  const KIVINT dateWidth = getIntProperty("Date Width", 80);
  const KIVINT text = dc->foreground();
  // On the selection's colour the quiet grey would not read.
  const KIVINT quiet = isSelected(row) ? text : getIntProperty("Kind Color", text);
  const KIVINT nameX = r.x + margin + kindWidth;
  // With width 400, margin 4, kind 56 and date 80, the name starts at r.x + 60 and is 400 - 12 -
  // 56 - 80 = 252 wide; a negative result becomes 0.
  const KIVINT nameWidth = std::max<KIVINT>(0, r.width - margin * 3 - kindWidth - dateWidth);
  dc->setForeground(quiet);
  dc->drawText(shown.kind, r.x + margin, r.y, kindWidth, r.height, 0, false);
  // Alignment 2 puts the date against the right, one margin short of the row's edge.
  dc->drawText(shown.added, r.right() - margin - dateWidth, r.y, dateWidth, r.height, 2, false);
  dc->setForeground(shown.missing ? getIntProperty("Missing Color", quiet) : text);
  // A long name stops short of the date; the rows' own clip is put back after it.
  const gfx::IntRect rows = rowsArea();
  // The clip is narrowed to the name's box, then reset and set back to the rows' area.
  dc->resetClip();
  dc->setClip(nameX, r.y, nameWidth, r.height);
  dc->drawText(shown.name, nameX, r.y, nameWidth, r.height, 0, false);
  dc->resetClip();
  dc->setClip(rows.x, rows.y, rows.width, rows.height);
  // The foreground is put back to the colour it had on entry.
  dc->setForeground(text);
}

const ControlProperties& FavouriteListViewer::properties() const {
  static const ControlProperties table = ControlProperties::of<FavouriteListViewer>(
      "FavouriteListViewer", &kivListViewer::properties(), {
        {"Missing Text"}, {"Missing Color"}, {"Kind Color"}, {"Kind Width"}, {"Date Width"}});
  return table;
}

/*
 * Draws each row of an album list viewer as text from the database. Integer rows are album record
 * numbers, turned into "title, artist" or a missing-album text. Other rows use the base viewer's
 * rowText.
 */
#include "guide/shopping/AlbumListViewer.h"

#include "discformat/Database.h"
#include "framework/forms/FormSupport.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shopping/ShoppingList.h"

std::string AlbumListViewer::albumText(KIVINT row) const {
  const kivList* l = asList(list_);
  // A non-list or an out-of-range row gives an empty string.
  if (!l || row < 0 || row >= l->count()) return {};
  Value item = l->get(row);
  if (item.type() != KIV_INT_TYPE) return rowText(row);
  GuideApplication* app = theGuide();
  KIVINT entry = item.asInt();
  // A search hit carries its kind in the high byte; the record number is below it.
  if (!ShoppingList::isMissing(entry)) entry &= ShoppingList::kLowBits;
  // A temporary ShoppingList is built only for the lookup. With no application it gets a null
  // database.
  ShoppingList list(app ? asDatabase(app->database()) : nullptr, 0);
  const ShoppingList::Album album = list.albumOf(entry);
  if (album.missing) {
    const std::string text = app ? app->AppText("Missing Album Text", "No longer on this disc: album ") : "Missing album ";
    return text + std::to_string(album.identifier);
  }
  // The artist follows a comma only when it is known.
  return album.artist.empty() ? album.title : album.title + ", " + album.artist;
}

void AlbumListViewer::drawRow(KIVINT row, const gfx::IntRect& r) {
  DrawingContext* dc = forms::drawing();
  if (!dc) return;
  const KIVINT margin = getIntProperty("Margin", 0);
  // The text starts after the "Margin" property (default 0), and its width shrinks by the same
  // amount.
  dc->drawText(albumText(row), r.x + margin, r.y, r.width - margin, r.height, 0, true);
}

const ControlProperties& AlbumListViewer::properties() const {
  static const ControlProperties table = ControlProperties::of<AlbumListViewer>(
      "AlbumListViewer", &kivListViewer::properties(), {
        {"Missing Album Text"}});
  return table;
}

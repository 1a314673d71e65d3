/*
 * Builds the genres screen. It reads every CATEGORY record into a genre list, turns each genre
 * into a button tile placed on one of the resource's "Tile Slots", and puts the tiles ahead of the
 * resource's own controls. The key and choice handlers work from tiles_, which buildControlList
 * fills, so it must run first. Arrow keys move the focus between tiles by their positions on the
 * screen. Choosing a tile opens the category screen with that tile's record number.
 */
#include "guide/screens/GenreGridForm.h"

#include "discformat/Database.h"
#include "framework/forms/ControlObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/object/List.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Resources.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

using namespace guidekey;

namespace {

// A tile's own key for the genre record it opens; tiles are made here, never read from a disc.
constexpr const char* kTileRecord = "Genre Record";

// Anything that is not a string reads as empty text.
std::string textOf(const Value& v) { return isString(v) ? std::string(stringView(v)) : std::string(); }

}  // namespace

Value GenreGridForm::historyState() {
  Value t = makeTable();
  Value text = lookup(kHistoryText);
  asTable(t)->put(kHistoryText, isString(text) ? text : makeString("Genres"));
  return t;
}

void GenreGridForm::readGenres() {
  // The list is rebuilt on each call. With no database it stays empty and no tiles are made.
  genres_.clear();
  GuideApplication* app = theGuide();
  Database* d = app ? asDatabase(app->database()) : nullptr;
  if (!d) return;
  const KIVINT count = d->CountOf("CATEGORY");
  for (KIVINT i = 0; i < count; ++i) {
    const Value held = d->GetRecord("CATEGORY", i);
    const kivTableObject* record = asTable(held);
    if (!record) continue;
    Genre genre;
    genre.code = textOf(Database::GenreCodeFor(kivIntValue(record->get("GENRE"))));
    genre.name = textOf(record->get("NAME"));
    // A record with no name is labelled with its genre code.
    if (genre.name.empty()) genre.name = genre.code;
    // The tile keeps the CATEGORY index itself, the same number GetRecord was given.
    genre.record = i;
    genres_.push_back(std::move(genre));
  }
}

Value GenreGridForm::makeTile(const Genre& genre, const Value& slot, const Value& shared) {
  const kivRegion* box = asRegion(slot);
  if (!box) return kivNil;
  Value data = makeTable();
  kivTableObject* t = asTable(data);
  if (const kivTableObject* common = asTable(shared)) {
    // Every shared property is copied first, so the tile's own properties set below replace any
    // shared ones with the same key.
    for (KIVINT s = common->firstIndex(); s >= 0; s = common->nextIndex(s)) t->put(common->keyAt(s), common->valueAt(s));
  }
  // The label's place is given within the tile; the button wants it on the screen.
  if (const kivRegion* area = asRegion(t->get("Label Area"))) {
    // For example, a slot at (100, 50, 260, 150) with a shared Label Area of (10, 80, 150, 95)
    // gives the label (110, 130, 250, 145) on the screen.
    t->put("Label Area", makeRectangle(box->left + area->left, box->top + area->top, box->left + area->right,
                                       box->top + area->bottom));
  }
  // When no genre-<code>.bmp media file exists, all three button looks fall back to the
  // genre-other images.
  const std::string art = findMediaFile("genre-" + genre.code + ".bmp") ? "genre-" + genre.code : "genre-other";
  t->put("Class", makeString("kivButton"));
  t->put("Identifier", makeString(genre.name));
  t->put("Hot Spot", slot);
  t->put("Button Image", makeString(art + ".bmp"));
  t->put("Rollover Image", makeString(art + "-hover.bmp"));
  t->put("Highlight Image", makeString(art + "-pressed.bmp"));
  t->put("Label", makeString(genre.name));
  // The record number travels on the tile under its own key, which controlChosen reads back.
  t->put(kTileRecord, makeInt(genre.record));
  return makeControl(data);
}

void GenreGridForm::buildControlList() {
  GuideForm::buildControlList();
  readGenres();
  const kivList* slots = asList(resolve(lookup("Tile Slots")));
  Value shared = resolve(lookup("Tile"));
  Value list = makeList();
  tiles_.clear();
  // Tiles stop at the shorter of the genre list and the slot list, so extra genres get no tile.
  // Without a slot list there are no tiles at all.
  for (std::size_t i = 0; slots && i < genres_.size() && static_cast<KIVINT>(i) < slots->count(); ++i) {
    Value tile = makeTile(genres_[i], resolve(slots->get(static_cast<KIVINT>(i))), shared);
    // A slot that is not a region gives nil from makeTile and is skipped, so tiles_ holds only the
    // tiles actually made.
    if (kivControlObject* c = asControl(tile)) {
      c->attach();
      asList(list)->append(tile);
      tiles_.push_back(tile);
    }
  }
  // The tiles come first: they are the screen's reading order, the navigation bar after them.
  if (const kivList* rest = asList(controlList_)) {
    for (KIVINT i = 0; i < rest->count(); ++i) asList(list)->append(rest->get(i));
  }
  // The combined list replaces the one the base class built.
  controlList_ = list;
}

int GenreGridForm::tileFrom(int from, KIVINT key) const {
  const int count = static_cast<int>(tiles_.size());
  // With no tiles the answer is -1. With no focused tile it is the first tile, whatever the key.
  if (count == 0) return -1;
  if (from < 0) return 0;
  const auto box = [this](int i) { return forms::regionBox(asControl(tiles_[static_cast<std::size_t>(i)])->property("Hot Spot")); };
  const gfx::IntRect here = box(from);
  // Left and Right step through the tiles in list order and stop at either end rather than
  // wrapping.
  if (key == KIV_KEY_LEFT) return from > 0 ? from - 1 : from;
  if (key == KIV_KEY_RIGHT) return from + 1 < count ? from + 1 : from;
  // Up and down: the nearest tile in the row above or below, by its column.
  int best = from;
  KIVINT bestRow = 0;
  KIVINT bestColumn = 0;
  for (int i = 0; i < count; ++i) {
    const gfx::IntRect there = box(i);
    // row is the vertical distance in the key's direction. Tiles level with or behind the current
    // one are skipped.
    const KIVINT row = key == KIV_KEY_DOWN ? there.y - here.y : here.y - there.y;
    if (row <= 0) continue;
    const KIVINT column = there.x > here.x ? there.x - here.x : here.x - there.x;
    // The first candidate is taken outright; after that a smaller row distance wins, and on a tie
    // the smaller column distance. For example, pressing Down from a tile at (100, 50), tiles at
    // (100, 200) and (300, 150) give distances 150 and 100, so the tile at (300, 150) wins.
    if (best == from || row < bestRow || (row == bestRow && column < bestColumn)) {
      best = i;
      bestRow = row;
      bestColumn = column;
    }
  }
  // When no tile lies in that direction the result is `from` itself, which keyDown treats as no
  // move.
  return best;
}

void GenreGridForm::keyDown(KIVINT character, KIVINT flags) {
  const bool arrow = character == KIV_KEY_LEFT || character == KIV_KEY_RIGHT || character == KIV_KEY_UP ||
                     character == KIV_KEY_DOWN;
  // Keys other than arrows, and arrows held with Alt or Control, go to the base handling.
  if (!arrow || (flags & (KIV_FLAG_ALT | KIV_FLAG_CONTROL)) != 0) {
    GuideForm::keyDown(character, flags);
    return;
  }
  int from = -1;
  // The focused tile is found by object identity. If the active control is not a tile, from stays
  // -1 and the first tile takes the focus.
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    if (tiles_[i].object() == activeControl_.object()) from = static_cast<int>(i);
  }
  const int to = tileFrom(from, character);
  if (to < 0 || to == from) return;
  setControlActive(tiles_[static_cast<std::size_t>(to)], true);
  // The controls are redrawn and flushed so the focus change shows at once.
  drawControls();
  forms::flushScreen();
}

void GenreGridForm::controlChosen(const Value& control) {
  kivControlObject* c = asControl(control);
  // Only tiles carry the record key; any other control falls through to the base handling.
  Value record = c ? c->getProperty(makeString(kTileRecord)) : kivNil;
  if (record.is(KIV_INT_TYPE)) {
    // A reference to this form is held in a local while the new screen opens.
    Value keep = self();
    Value data = makeTable();
    // The category screen receives the tile's CATEGORY index as "Record Number".
    asTable(data)->put("Record Number", record);
    if (GuideApplication* app = theGuide()) app->openScreen(kCategoryForm, data);
    return;
  }
  GuideForm::controlChosen(control);
}

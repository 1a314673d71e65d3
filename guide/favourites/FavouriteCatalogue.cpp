/*
 * Turns a favourite's key into its kind and number, looks the number up through the kind's key
 * index, and checks that the record it finds really carries that number before building the page's
 * name and picture. The screen and arrival data to open a favourite depend only on the key, so
 * they need no database.
 */
#include "guide/favourites/FavouriteCatalogue.h"

#include "discformat/Database.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

namespace {

struct KindTables {
  const char* table;  // the data table
  const char* index;  // its key index
  const char* field;  // the key field the favourite's number is
};

// Genre, and any kind the switch does not return for, uses the category tables.
KindTables tablesOf(Favourites::Kind kind) {
  switch (kind) {
    case Favourites::Kind::album: return {"ALBUM", "ALBUM A_ID", "A_ID"};
    case Favourites::Kind::artist: return {"NAME", "NAME P_ID", "P_ID"};
    case Favourites::Kind::genre: break;
  }
  return {"CATEGORY", "CATEGORY GENRE", "GENRE"};
}

std::string fieldText(const kivTableObject* record, std::string_view field) {
  Value v = record ? record->get(field) : kivNil;
  return isString(v) ? std::string(stringView(v)) : std::string();
}

}  // namespace

// Any failure (no database, a key without a kind or number, a record outside the table, a record
// that is not a table) returns the default Page, whose record of -1 reads as missing.
FavouriteCatalogue::Page FavouriteCatalogue::pageOf(std::string_view key) const {
  Page page;
  const auto kind = Favourites::kindOf(key);
  const auto number = Favourites::numberOf(key);
  if (!database_ || !kind || !number) return page;
  const KindTables tables = tablesOf(*kind);
  const KIVINT record = database_->RecordNumberFor(tables.index, makeInt(*number));
  if (record < 0 || record >= database_->CountOf(tables.table)) return page;
  Value held = database_->GetRecord(tables.table, record);
  const kivTableObject* r = asTable(held);
  if (!r) return page;
  // An index that answers with another record's number is no answer.
  if (Value k = r->get(tables.field); !k.is(KIV_INT_TYPE) || k.asInt() != *number) return page;
  page.record = record;
  switch (*kind) {
    case Favourites::Kind::album: {
      const std::string article = fieldText(r, "T_ARTICLE");
      page.name = fieldText(r, "TITLE");
      // An article that is empty or a single space is left out; article "The", title "Band" and
      // NAME "X" give "The Band, X".
      if (!article.empty() && article != " ") page.name = article + " " + page.name;
      const std::string artist = fieldText(r, "NAME");
      if (!artist.empty()) page.name += ", " + artist;
      page.picture = fieldText(r, "COVER");
      break;
    }
    case Favourites::Kind::artist:
      page.name = fieldText(r, "NAME");
      page.picture = fieldText(r, "PHOTO");
      break;
    case Favourites::Kind::genre:
      page.name = fieldText(r, "NAME");
      break;
  }
  return page;
}

const char* FavouriteCatalogue::screenOf(Favourites::Kind kind) {
  switch (kind) {
    case Favourites::Kind::album: return "AlbumForm";
    case Favourites::Kind::artist: return "BandForm";
    case Favourites::Kind::genre: break;
  }
  return "CategoryForm";
}

// The genre number goes under "Genre Code", not under the "GENRE" field the catalogue lookup uses.
Value FavouriteCatalogue::arrivalOf(std::string_view key) {
  const auto kind = Favourites::kindOf(key);
  const auto number = Favourites::numberOf(key);
  if (!kind || !number) return kivNil;
  Value data = makeTable();
  const char* field = *kind == Favourites::Kind::album    ? "A_ID"
                      : *kind == Favourites::Kind::artist ? "P_ID"
                                                          : "Genre Code";
  asTable(data)->put(field, makeInt(*number));
  return data;
}

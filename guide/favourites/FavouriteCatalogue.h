// FavouriteCatalogue: what the disc's catalogue says of a favourite's key: the record it names
// now (a rebuilt disc may have moved it, or lost it), the page's name as the guide shows it, and
// the picture that stands for it (an album's cover, an artist's photograph).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/object/Value.h"
#include "guide/favourites/Favourites.h"

class Database;

class FavouriteCatalogue {
 public:
  // `database` may be null (no catalogue): every key then names nothing.
  explicit FavouriteCatalogue(Database* database) : database_(database) {}

  struct Page {
    KIVINT record = -1;    // the record number now, -1 when the catalogue has no such record
    std::string name;      // "Title, Artist" for an album, the name for an artist or a genre
    std::string picture;   // the media name of its cover or photograph, or empty
    bool missing() const { return record < 0; }
  };
  Page pageOf(std::string_view key) const;

  // The screen and the arrival data that open a favourite's page ("A_ID", "P_ID" or
  // "Genre Code"), as a hot link to it would.
  static const char* screenOf(Favourites::Kind kind);
  static Value arrivalOf(std::string_view key);

 private:
  Database* database_;
};

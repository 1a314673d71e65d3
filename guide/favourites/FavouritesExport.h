// FavouritesExport: the favourites as files to keep or share: a CSV table (RFC 4180 quoting,
// UTF-8, CRLF; a text a spreadsheet would run as a formula gets a leading apostrophe) and an
// HTML page a browser opens, with each page's picture and a link to it. Catalogue texts are
// outside data: on the page every one is escaped, and every picture is named by a file address.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ExportedFavourite {
  std::string key;          // "A217"
  std::string kind;         // "Album", "Artist", "Genre" (UTF-8)
  std::string name;         // the catalogue's text (Windows-1252)
  std::string added;        // "YYYY-MM-DD"
  bool missing = false;     // the disc no longer has the record
  std::string picturePath;  // a file on this machine, or empty
};

class FavouritesExport {
 public:
  struct Texts {
    std::string title;    // the page's heading (UTF-8)
    std::string missing;  // said of a page the disc no longer has (UTF-8)
  };
  // "Kind,Name,Added,Key,On this disc" and a row a favourite.
  static std::string csv(const std::vector<ExportedFavourite>& favourites, const Texts& texts);
  static std::string html(const std::vector<ExportedFavourite>& favourites, const Texts& texts);
};

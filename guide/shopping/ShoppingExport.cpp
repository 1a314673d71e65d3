/*
 * Turns a list of albums into export text, either CSV rows under a header line or one plain line
 * per album. A missing album keeps only its key and the caller's missing text, with no title or
 * artist.
 */
#include "guide/shopping/ShoppingExport.h"

#include "guide/shell/ExportText.h"

#include "framework/runtime/HostServices.h"

std::string ShoppingExport::csv(const std::vector<ShoppingList::Album>& albums, std::string_view missingText) {
  std::string out = "Key,Title,Artist\r\n";
  for (const ShoppingList::Album& album : albums) {
    // Catalogue texts are Windows-1252 and are converted to UTF-8 before csvField quotes them.
    const std::string title = album.missing ? std::string(missingText) : host::windows1252ToUtf8(album.title);
    const std::string artist = album.missing ? std::string() : host::windows1252ToUtf8(album.artist);
    out += std::to_string(album.identifier) + "," + exporttext::csvField(title) + "," + exporttext::csvField(artist) + "\r\n";
  }
  return out;
}

std::string ShoppingExport::text(const std::vector<ShoppingList::Album>& albums, std::string_view missingText) {
  std::string out;
  for (const ShoppingList::Album& album : albums) {
    if (album.missing) {
      out += std::string(missingText) + " (" + std::to_string(album.identifier) + ")\n";
      continue;
    }
    out += host::windows1252ToUtf8(album.title);
    // The " - " joiner is written only when there is an artist, so an album without one reads
    // "Title (12)".
    if (!album.artist.empty()) out += " - " + host::windows1252ToUtf8(album.artist);
    out += " (" + std::to_string(album.identifier) + ")\n";
  }
  return out;
}

#include "guide/shopping/ShoppingExport.h"

#include "framework/runtime/HostServices.h"

std::string ShoppingExport::csvField(std::string_view text) {
  std::string field(text);
  if (!field.empty() && std::string_view("=+-@").find(field.front()) != std::string_view::npos) field.insert(0, "'");
  if (field.find_first_of(",\"\r\n") == std::string::npos && field == std::string(text) &&
      (field.empty() || (field.front() != ' ' && field.back() != ' '))) {
    return field;
  }
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string ShoppingExport::csv(const std::vector<ShoppingList::Album>& albums, std::string_view missingText) {
  std::string out = "Key,Title,Artist\r\n";
  for (const ShoppingList::Album& album : albums) {
    const std::string title = album.missing ? std::string(missingText) : host::windows1252ToUtf8(album.title);
    const std::string artist = album.missing ? std::string() : host::windows1252ToUtf8(album.artist);
    out += std::to_string(album.identifier) + "," + csvField(title) + "," + csvField(artist) + "\r\n";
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
    if (!album.artist.empty()) out += " - " + host::windows1252ToUtf8(album.artist);
    out += " (" + std::to_string(album.identifier) + ")\n";
  }
  return out;
}

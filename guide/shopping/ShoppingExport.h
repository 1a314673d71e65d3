// ShoppingExport: the shopping list as files any shop or spreadsheet takes: CSV (RFC 4180
// quoting, UTF-8, CRLF) and plain text, one album a line. A text that a spreadsheet would run
// as a formula (starting with = + - @) is written with a leading apostrophe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "guide/shopping/ShoppingList.h"

class ShoppingExport {
 public:
  // "Key,Title,Artist" and a row per album; a missing album has its key and `missingText`.
  static std::string csv(const std::vector<ShoppingList::Album>& albums, std::string_view missingText);
  // "Title - Artist (key)" a line.
  static std::string text(const std::vector<ShoppingList::Album>& albums, std::string_view missingText);
};

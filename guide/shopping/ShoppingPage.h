// ShoppingPage: the address that hands a shopping list to the on-line store, and the page the
// browser opens with it. Catalogue texts are outside data: in the address every title and name
// is cleaned of the characters the store reads as structure and percent-encoded; on the page
// every text is HTML-escaped. The store's own addresses and the page's texts come from the disc.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "guide/shopping/ShoppingList.h"

class ShoppingPage {
 public:
  // The preferences that shape the address.
  struct Store {
    std::string shoppingPage;  // "URLShoppingPage"
    std::string albumPrefix;   // "UploadStringAlbumID"
    std::string fromId;        // "UploadStringFromID"
  };
  // The application texts around the page's parts.
  struct Texts {
    std::string start;     // "HtmlShoppingStart", before the address
    std::string middle;    // "HtmlShoppingMiddle", between the address and the picture
    std::string end;       // "HtmlShoppingEnd", after the picture, before the albums
    std::string close;     // "HtmlShoppingClose", after the albums
    std::string imageUrl;  // the store picture's address, or empty
  };

  // A catalogue text (Windows-1252) for the address: the store's separators removed
  // (? ! / \ , . ; : < > ' " & and the "{" that parts the fields), the rest as UTF-8
  // percent-encoded, blanks as "+".
  static std::string cleanForAddress(std::string_view text);

  // The store's page followed, for each album (missing ones left out), by the album prefix,
  // the identifier, "{", the cleaned title, "{", the cleaned artist; then the sender's mark.
  static std::string address(const Store& store, const std::vector<ShoppingList::Album>& albums);
  // The whole page: start, the address, middle, the picture, end, the albums as a list with
  // their keys in the form, close.
  static std::string page(const Texts& texts, const std::string& address, const std::vector<ShoppingList::Album>& albums);
};

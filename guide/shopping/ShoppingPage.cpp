/*
 * Builds the store address and the browser page for a shopping list. cleanForAddress drops the
 * store's separator characters, converts the rest to UTF-8 and percent-encodes everything except
 * unreserved characters. address joins each album's identifier and cleaned fields with an encoded
 * "{". page wraps the escaped address and picture in the disc's texts and lists the albums.
 * Missing albums, and albums with a negative identifier, are left out of both.
 */
#include "guide/shopping/ShoppingPage.h"

#include "framework/runtime/HostServices.h"
#include "guide/shell/ExportText.h"

using exporttext::htmlEscape;

namespace {

constexpr std::string_view kRemoved = "?!/\\,.;:<>'\"&{";
// The separator between an album's fields, percent-encoded so it stays one in every browser.
constexpr std::string_view kFieldSeparator = "%7B";

// The unreserved set without '.', which cleanForAddress has already removed.
bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '~';
}

void appendPercent(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  // High nibble first, then low, so 0xE9 becomes "%E9".
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

}  // namespace

std::string ShoppingPage::cleanForAddress(std::string_view text) {
  std::string kept;
  for (char c : text) {
    // Characters are dropped before conversion. For example, "Rock & Roll!" becomes "Rock  Roll"
    // and is sent as "Rock++Roll".
    if (kRemoved.find(c) == std::string_view::npos) kept += c;
  }
  const std::string utf8 = host::windows1252ToUtf8(kept);
  std::string out;
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      out += '+';
    } else if (unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      // A "+" of the title itself is sent as itself, not as a blank.
      appendPercent(out, c);
    }
  }
  return out;
}

std::string ShoppingPage::address(const Store& store, const std::vector<ShoppingList::Album>& albums) {
  std::string out = store.shoppingPage;
  for (const ShoppingList::Album& album : albums) {
    if (album.missing || album.identifier < 0) continue;
    out += store.albumPrefix;
    out += std::to_string(album.identifier & ShoppingList::kLowBits);
    out += kFieldSeparator;
    out += cleanForAddress(album.title);
    out += kFieldSeparator;
    out += cleanForAddress(album.artist);
  }
  out += store.fromId;
  return out;
}

std::string ShoppingPage::page(const Texts& texts, const std::string& address,
                               const std::vector<ShoppingList::Album>& albums) {
  std::string out = texts.start;
  out += htmlEscape(address);
  out += texts.middle;
  out += htmlEscape(texts.imageUrl);
  out += texts.end;
  out += "\n<ol class=\"albums\">\n";
  for (const ShoppingList::Album& album : albums) {
    if (album.missing || album.identifier < 0) continue;
    // Each album carries its identifier in a hidden form field named "album", beside its escaped
    // title and artist.
    out += "<li><input type=\"hidden\" name=\"album\" value=\"" + std::to_string(album.identifier & ShoppingList::kLowBits) +
           "\"><span class=\"title\">" + htmlEscape(host::windows1252ToUtf8(album.title)) +
           "</span> <span class=\"artist\">" + htmlEscape(host::windows1252ToUtf8(album.artist)) + "</span></li>\n";
  }
  out += "</ol>\n";
  out += texts.close;
  return out;
}

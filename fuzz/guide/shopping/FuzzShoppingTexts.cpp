// Any text as an album's title and artist: the address never carries a character that could
// end or split one of its fields, the page never carries markup from it, and a CSV field
// always reads back as one field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "guide/shopping/ShoppingExport.h"
#include "guide/shopping/ShoppingPage.h"
#include "guide/shell/ExportText.h"
#include "platform/core/text/Windows1252.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  ShoppingList::Album album;
  album.identifier = 217;
  album.missing = false;
  album.title = std::string(input.substr(0, cut));
  album.artist = cut == std::string_view::npos ? std::string() : std::string(input.substr(cut + 1));

  const std::string cleaned = ShoppingPage::cleanForAddress(album.title);
  for (char c : cleaned) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       std::string_view("-_~+%").find(c) != std::string_view::npos;
    check(plain);
  }

  const std::string escaped = exporttext::htmlEscape(album.title);
  check(escaped.find_first_of("<>\"'") == std::string::npos);
  const std::string page = ShoppingPage::page({"", "", "", "", ""}, "http://s/b", {album});
  check(page.find(exporttext::htmlEscape(platform::windows1252ToUtf8(album.artist))) != std::string::npos);

  const std::string field = exporttext::csvField(album.title);
  if (!field.empty() && field.front() == '"') {
    check(field.size() >= 2 && field.back() == '"');
    // Inside the quotes every quote is doubled.
    for (std::size_t i = 1; i + 1 < field.size(); ++i) {
      if (field[i] == '"') check(field[++i] == '"');
    }
  } else {
    check(field.find_first_of(",\"\r\n") == std::string::npos);
  }
  return 0;
}

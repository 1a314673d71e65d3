// Writes the shopping page the guide would hand to the browser, for the browser test: the demo
// disc's guide, started headless, with the store's shopping page at the address given, and a
// list of the catalogue's hostile album, two others and one the disc does not have.
//   shopping_page_writer DISC STORE_ADDRESS RUNTIME_DIRECTORY
// Prints the page's path, then one line per album sent: key, title and artist, tab-separated,
// in UTF-8.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "discformat/Database.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/Runtime.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shopping/BrowserHandoff.h"
#include "guide/shopping/ShoppingList.h"
#include "platform/core/text/Windows1252.h"
#include "platform/null/HeadlessPlatform.h"
#include "tests/support/HeadlessGuide.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: shopping_page_writer DISC STORE_ADDRESS RUNTIME_DIRECTORY\n");
    return 2;
  }
  ::setenv("XDG_RUNTIME_DIR", argv[3], 1);
  ::setenv("XDG_DATA_HOME", (std::string(argv[3]) + "/data").c_str(), 1);
  HeadlessGuide guide(HeadlessGuide::Options{argv[1], argv[3], ProgramDescription{}, {{"URLShoppingPage", argv[2]}}, stderr});
  GuideApplication* app = &guide.app();

  ShoppingList list(asDatabase(app->database()), 50);
  Value saved = ShoppingList::makeSaved({217, 218, 101, 999999});
  Value screen = list.screenListOf(saved);
  auto page = BrowserHandoff(*app).writeShoppingPage(screen);
  int status = 0;
  if (!page) {
    std::fprintf(stderr, "shopping_page_writer: %s\n", page.error().c_str());
    status = 1;
  } else {
    std::printf("%s\n", page->c_str());
    kivList* entries = asList(screen);
    for (KIVINT i = 0; i < entries->count(); ++i) {
      ShoppingList::Album album = list.albumOf(entries->get(i).asInt());
      if (album.missing) continue;
      std::printf("%d\t%s\t%s\n", album.identifier, platform::windows1252ToUtf8(album.title).c_str(),
                  platform::windows1252ToUtf8(album.artist).c_str());
    }
  }
  return status;
}

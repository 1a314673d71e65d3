// BrowserHandoff: the guide's way to the on-line store. The program never talks to the network:
// it composes an address (the store's home page, the upgrade page, or the page that receives a
// shopping list), notes it in an Internet-shortcut file and hands it to the desktop's browser,
// falling back to the browser program the "WebBrowser" setting names. The shortcut and the
// generated shopping page live in a private directory of the user's runtime directory and are
// removed at exit. Programs are started with an argument vector, never through a shell.
#pragma once

#include <string>
#include <string_view>

#include "framework/object/Value.h"
#include "framework/runtime/HostServices.h"

class GuideApplication;

class BrowserHandoff {
 public:
  explicit BrowserHandoff(GuideApplication& app) : app_(app) {}

  // "$XDG_RUNTIME_DIR/orvell" (or the private runtime directory the platform gives), made
  // private to the user when missing.
  static host::Result<std::string> webDirectory();
  // Removes the shortcut and the shopping page the application texts name.
  static void removeWebFiles(GuideApplication& app);

  // Hands the address to a browser; true when one took it. Only "http:", "https:" and "file:"
  // addresses go out; anything else is refused with a message.
  bool OpenUrl(const std::string& address);
  // The address of an on-line command ("OnLine", "On-Line", "Upgrade"); empty when the disc
  // names no such page.
  std::string onlineAddress(std::string_view command);
  // Opens the command's address, or says the store is not open.
  void goOnline(std::string_view command);

  // Sends the albums of a screen list (album record numbers) to the store through a generated
  // page. An empty list, or one whose albums are all missing, sends nothing (false).
  bool ShoppingUpload(const Value& screenList);
  // Writes the shopping page for the screen list; its path. Fails for a list with nothing to
  // send, a store address that is not a web address, or a file that cannot be written.
  host::Result<std::string> writeShoppingPage(const Value& screenList);

 private:
  // The file of the web directory an application text names; refuses names that would leave
  // the directory.
  host::Result<std::string> webFile(std::string_view textKey, std::string_view fallback);
  std::string pref(std::string_view key);
  static bool hasAlbumToSend(const Value& screenList);

  GuideApplication& app_;
};

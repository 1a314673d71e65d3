/*
 * Builds the addresses of the on-line store and hands them to the desktop's opener, or else to a
 * remembered browser program. Each on-line command becomes an address made from the disc's
 * preferences. An upload first writes an HTML page that lists the albums, then opens that page
 * through a "file:" address. The shortcut file and the page are written into a per-user directory
 * under the runtime directory. That directory is checked to be a real directory owned by the
 * current user before any file is written in it.
 */
#include "guide/shopping/BrowserHandoff.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <vector>

#include "discformat/Database.h"
#include "framework/forms/FormNavigation.h"
#include "framework/object/FileName.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/HostServices.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/MessageDlg.h"
#include "guide/shell/ExportText.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"
#include "guide/shopping/ShoppingList.h"
#include "guide/shopping/ShoppingPage.h"

namespace fs = std::filesystem;
using namespace guidekey;

namespace {

constexpr const char* kWebBrowser = "WebBrowser";

// Only these two schemes count as web addresses; "file:" is accepted by OpenUrl alone, never by
// goOnline or by the store page.
bool webAddress(std::string_view address) {
  return address.starts_with("http://") || address.starts_with("https://");
}

// Removing the path first means that a link already sitting there is deleted, not written through,
// and the new file is made fresh. Failures of the write or the close show only in the stream
// state, which is checked once after close.
host::Status writeFile(const std::string& path, const std::string& text) {
  std::error_code ignored;
  fs::remove(path, ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) return host::Error{"cannot write " + path};
  return {};
}

}  // namespace

// The runtime directory gets an "orvell" subdirectory, created with mode 0700 when it is absent.
// An EEXIST from mkdir is tolerated, because the lstat check that follows decides. A directory
// that is a symbolic link, not a directory, or owned by another uid is refused. lstat does not
// follow links, so a link put there after the first test also fails.
host::Result<std::string> BrowserHandoff::webDirectory() {
  auto runtime = host::runtimeDirectory("orvell");
  if (!runtime) return host::Error{runtime.error()};
  const std::string directory = (fs::path(*runtime) / "orvell").string();
  std::error_code error;
  if (fs::is_symlink(directory, error)) return host::Error{"refusing the web directory " + directory + ": it is a symbolic link"};
  if (!fs::exists(directory, error)) {
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return host::Error{"cannot make " + directory};
  }
  struct stat info {};
  if (::lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    return host::Error{"refusing the web directory " + directory + ": not a directory of this user"};
  }
  return directory;
}

// An empty application text falls back to the given name. Any name containing a slash or
// backslash, and the names "." and "..", are rejected, so the result always lies directly in the
// web directory.
host::Result<std::string> BrowserHandoff::webFile(std::string_view textKey, std::string_view fallback) {
  std::string name = app_.AppText(textKey, fallback);
  if (name.empty()) name = std::string(fallback);
  if (name == "." || name == ".." || name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
    return host::Error{"the file name \"" + name + "\" of " + std::string(textKey) + " is not a plain file name"};
  }
  auto directory = webDirectory();
  if (!directory) return directory;
  return (fs::path(*directory) / name).string();
}

// Only keys whose table entry is a non-empty string are removed. Files that were never written are
// skipped without error.
void BrowserHandoff::removeWebFiles(GuideApplication& app) {
  BrowserHandoff handoff(app);
  for (const char* key : {kTempUrlFileName, kTempHtmlFileName}) {
    Value name = app.AppTableEntry(key);
    if (!isString(name) || stringView(name).empty()) continue;
    if (auto file = handoff.webFile(key, "")) {
      std::error_code ignored;
      fs::remove(*file, ignored);
    }
  }
}

// A preference that is not a string reads as empty.
std::string BrowserHandoff::pref(std::string_view key) {
  Value v = app_.AppPref(key);
  return isString(v) ? std::string(stringView(v)) : std::string();
}

// The shortcut is written before the opener is tried, and removed again if the opener fails. A
// failure to write the shortcut does not stop the handoff.
bool BrowserHandoff::OpenUrl(const std::string& address) {
  if (!webAddress(address) && !address.starts_with("file://")) {
    ShowMessage(makeString("The on-line address is not a web address: " + address));
    return false;
  }
  // The shortcut notes what was handed over, as the guide always kept it.
  if (auto shortcut = webFile(kTempUrlFileName, "orvella-store.url")) (void)writeFile(*shortcut, "[InternetShortcut]\nURL=" + address);
  std::string failure;
  // When the desktop opener succeeds, the remembered browser setting is cleared to an empty
  // string.
  if (host::Status opened = host::openUrl(address); opened) {
    putSetting(kWebBrowser, makeString(""), false);
    return true;
  } else {
    failure = opened.error();
  }
  if (auto shortcut = webFile(kTempUrlFileName, "orvella-store.url")) {
    std::error_code ignored;
    fs::remove(*shortcut, ignored);
  }
  // The desktop's opener failed: the browser that worked before, if one is named.
  const std::string browser = getTextSetting(kWebBrowser, "");
  if (browser.empty()) {
    ShowMessage(makeString(app_.AppText(kMsgNoBrowserInstalled, "No web browser could be started.") + " (" + failure + ")"));
    return false;
  }
  std::string argument = address;
  if (argument.starts_with("file:")) argument.erase(0, 5);
  // An argument starting with "-" is refused so that the browser cannot read it as an option.
  if (argument.starts_with("-")) return false;
  if (!host::startProgram(browser, {argument})) return false;
  // The browser that worked is written back to the setting.
  putSetting(kWebBrowser, makeString(browser), false);
  return true;
}

// "Upgrade" appends the from-identifier preference to the upgrade page. Every other command
// appends it to the home page unless the non-commerce flag is set. For example, home "H" and from
// "F" give "HF", or just "H" without commerce. An empty page stays empty.
std::string BrowserHandoff::onlineAddress(std::string_view command) {
  const std::string from = pref(kUploadStringFromId);
  if (command == "Upgrade") {
    const std::string page = pref("URLUpgradePage");
    return page.empty() ? page : page + from;
  }
  const std::string home = pref(kUrlHomePage);
  if (home.empty()) return home;
  return app_.AppFlag(kNonCommerce, false) ? home : home + from;
}

void BrowserHandoff::goOnline(std::string_view command) {
  const std::string address = onlineAddress(command);
  if (address.empty()) {
    // A disc without a store says so.
    ShowMessage(makeString(app_.AppText(kMsgOnLineNotOpen, "The on-line store is not open.")));
    return;
  }
  if (!webAddress(address)) {
    // Only web addresses go to the browser: a setting must not make it open a local program.
    ShowMessage(makeString("The on-line address is not a web address: " + address));
    return;
  }
  (void)OpenUrl(address);
}

// True as soon as one integer entry is not marked missing. Entries that are not integers are
// ignored.
bool BrowserHandoff::hasAlbumToSend(const Value& screenList) {
  kivList* entries = asList(screenList);
  for (KIVINT i = 0; entries && i < entries->count(); ++i) {
    Value entry = entries->get(i);
    if (entry.type() == KIV_INT_TYPE && !ShoppingList::isMissing(entry.asInt())) return true;
  }
  return false;
}

// The list is built with a maximum of 0 because it is used here only to look albums up. Entries
// that are not integers and missing albums are dropped before the page is composed.
host::Result<std::string> BrowserHandoff::writeShoppingPage(const Value& screenList) {
  ShoppingList list(asDatabase(app_.database()), 0);
  std::vector<ShoppingList::Album> albums;
  kivList* entries = asList(screenList);
  for (KIVINT i = 0; entries && i < entries->count(); ++i) {
    Value entry = entries->get(i);
    if (entry.type() != KIV_INT_TYPE) continue;
    ShoppingList::Album album = list.albumOf(entry.asInt());
    if (!album.missing) albums.push_back(std::move(album));
  }
  if (albums.empty()) return host::Error{"the shopping list holds no album to send"};
  // The store holds the shopping page address, the album-identifier upload string and the
  // from-identifier upload string, all taken from the preferences.
  ShoppingPage::Store store{pref("URLShoppingPage"), pref("UploadStringAlbumID"), pref(kUploadStringFromId)};
  if (!webAddress(store.shoppingPage)) return host::Error{"the store's shopping page is not a web address: " + store.shoppingPage};
  const std::string address = ShoppingPage::address(store, albums);
  ShoppingPage::Texts texts;
  texts.start = app_.AppText("HtmlShoppingStart", "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body><form method=\"post\" action=\"");
  texts.middle = app_.AppText("HtmlShoppingMiddle", "\"><p><img alt=\"\" src=\"");
  texts.end = app_.AppText("HtmlShoppingEnd", "\"></p>");
  texts.close = app_.AppText("HtmlShoppingClose", "<p><button type=\"submit\">Send</button></p></form></body></html>\n");
  const std::string image = app_.AppText("HtmlShoppingImageName", "");
  if (!image.empty()) {
    // The image is looked for under "media/" first, then by its bare name, and is referenced
    // through an absolute, normalized file URL.
    std::optional<std::string> found = findMediaFile("media/" + image);
    if (!found) found = findMediaFile(image);
    if (found) texts.imageUrl = exporttext::fileUrl(fs::absolute(*found).lexically_normal().string());
  }
  auto path = webFile(kTempHtmlFileName, "orvella-basket.html");
  if (!path) return path;
  if (host::Status written = writeFile(*path, ShoppingPage::page(texts, address, albums)); !written) {
    return host::Error{written.error()};
  }
  return *path;
}

// An absent or empty list returns false without any message. The wait cursor is restored on every
// path that gets past that test.
bool BrowserHandoff::ShoppingUpload(const Value& screenList) {
  kivList* entries = asList(screenList);
  if (!entries || entries->count() == 0) return false;
  Value previous = setCursor(waitCursor());
  auto page = writeShoppingPage(screenList);
  bool opened = false;
  if (page) {
    opened = OpenUrl(exporttext::fileUrl(*page));
  } else if (pref("URLShoppingPage").empty()) {
    ShowMessage(makeString(app_.AppText(kMsgOnLineNotOpen, "The on-line store is not open.")));
  } else if (!hasAlbumToSend(screenList)) {
    ShowMessage(makeString(app_.AppText("Nothing To Send Text", "None of the albums on your list is on this disc.")));
  } else {
    ShowMessage(makeString(page.error()));
  }
  setCursor(previous);
  return opened;
}

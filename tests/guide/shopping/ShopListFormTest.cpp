// The shopping list screen, its add dialog, the album page's add-to-list and the hand-off to
// the browser, on the demo disc.
#include "tests/guide/shopping/DemoDiscGuide.h"

#include <fstream>
#include <sstream>

#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/RunDialog.h"
#include "framework/runtime/Event.h"
#include "guide/controls/ListViewer.h"
#include "guide/shopping/AlbumListViewer.h"
#include "guide/shopping/AlbumOrder.h"
#include "guide/shopping/BrowserHandoff.h"
#include "guide/shopping/ShopListForm.h"
#include "platform/null/HeadlessDesktop.h"

namespace fs = std::filesystem;

namespace {

// Posts a key event with the given code and modifier flags. Keys posted before runDialog are
// waiting for the dialog when it starts.
void postKey(KIVINT code, KIVINT flags = 0) {
  kivEvent key;
  key.kind = KIV_EVENT_KEY;
  key.data = code;
  key.flags = flags;
  postEvent(key);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

class ShopListScreen : public DemoDiscGuide {
 protected:
  // Goes to the shopping list form with the given data; the cast gives null if the current form is
  // some other kind.
  ShopListForm* openList(const Value& data = kivNil) {
    goToForm(makeString("ShopListForm"), data);
    return dynamic_cast<ShopListForm*>(currentFormObject());
  }
  kivListViewer* viewer(ShopListForm* form) {
    return dynamic_cast<kivListViewer*>(asControl(resolve(forms::findResourceQuietly("Shopping List"))));
  }
  // A button that cannot be found counts as disabled.
  bool enabled(ShopListForm* form, std::string_view button) {
    kivControlObject* c = asControl(resolve(forms::findResourceQuietly(button)));
    return c && c->isEnabled();
  }
  void choose(ShopListForm* form, std::string_view button) { form->controlChosen(resolve(forms::findResourceQuietly(button))); }
  // Going to the contents screen takes the shopping form off screen, and the later checks rely on
  // the list being written to the globals at that point.
  void leave() { goToForm(makeString("TocForm"), kivNil); }
  // The headless desktop records opened addresses and clipboard text instead of acting on them.
  platform::HeadlessDesktop& desktop() { return static_cast<platform::HeadlessDesktop&>(platform_->desktop()); }
};

TEST_F(ShopListScreen, AnAlbumToAddArrivesOnceAndTheListIsKeptWhenLeaving) {
  Value data = makeTable();
  // The high byte set by 1 << 24 is dropped: the screen shows the record of album 217.
  asTable(data)->put("Album To Add", makeInt((1 << 24) | 217));
  setSaved(ints({218}));
  ShopListForm* form = openList(data);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(vec(form->screenList()), (std::vector<KIVINT>{recordOf(217), recordOf(218)}));
  // Opening again with the same data must not add 217 a second time, so the count stays at 2.
  form = openList(data);
  EXPECT_EQ(asList(form->screenList())->count(), 2);
  leave();
  // The saved list holds album identifiers, not the record numbers the screen holds.
  EXPECT_EQ(vec(savedList()), (std::vector<KIVINT>{217, 218}));
}

// Removing the last entry selects the new last one; the removal can be undone by the button or
// Ctrl+Z while the screen is open; leaving keeps what is shown.
TEST_F(ShopListScreen, RemovingSelectsTheNewLastEntryAndCanBeUndone) {
  setSaved(ints({101, 217, 218}));
  ShopListForm* form = openList();
  ASSERT_NE(form, nullptr);
  const std::vector<KIVINT> all = vec(form->screenList());
  EXPECT_FALSE(enabled(form, "Undo Remove Button"));
  // Selects the last of the three entries before it is removed.
  viewer(form)->selectIndex(2, false, false);
  choose(form, "Delete Album Button");
  EXPECT_EQ(vec(form->screenList()), std::vector<KIVINT>(all.begin(), all.begin() + 2));
  // After the last entry is removed, the selection moves to the new last entry, index 1.
  EXPECT_EQ(viewer(form)->currentIndex(), 1);
  EXPECT_TRUE(enabled(form, "Undo Remove Button"));
  // Two Delete keys remove the remaining two entries, and the empty list then disables Delete and
  // Clear.
  form->keyDown(KIV_KEY_DELETE, 0);
  form->keyDown(KIV_KEY_DELETE, 0);
  EXPECT_EQ(asList(form->screenList())->count(), 0);
  EXPECT_FALSE(enabled(form, "Delete Album Button"));
  EXPECT_FALSE(enabled(form, "Clear List Button"));
  // Ctrl+Z brings back one removal: the count goes from 0 to 1.
  form->keyDown('Z', KIV_FLAG_CONTROL);
  form->keyDown(26, KIV_FLAG_CONTROL);  // the control character the same keys type: ignored
  EXPECT_EQ(asList(form->screenList())->count(), 1);
  // Two more undos restore all three entries in their first order, after which Undo is disabled.
  choose(form, "Undo Remove Button");
  choose(form, "Undo Remove Button");
  EXPECT_EQ(vec(form->screenList()), all);
  EXPECT_FALSE(enabled(form, "Undo Remove Button"));
  viewer(form)->selectIndex(0, false, false);
  // Removing the first entry (101) before leaving makes the saved list {217, 218}.
  choose(form, "Delete Album Button");
  leave();
  EXPECT_EQ(vec(savedList()), (std::vector<KIVINT>{217, 218}));
}

TEST_F(ShopListScreen, ClearingAsksAndLeavingThenStoresAnEmptyList) {
  setSaved(ints({101, 217}));
  ShopListForm* form = openList();
  ASSERT_NE(form, nullptr);
  answer_ = false;
  choose(form, "Clear List Button");
  EXPECT_EQ(asList(form->screenList())->count(), 2);
  answer_ = true;
  choose(form, "Clear List Button");
  // Each Clear showed the question once, so two texts were shown.
  EXPECT_EQ(shown_.size(), 2u);
  EXPECT_EQ(asList(form->screenList())->count(), 0);
  // An empty list has nothing to print.
  EXPECT_FALSE(form->CanPrint());
  leave();
  ASSERT_NE(asList(savedList()), nullptr);
  EXPECT_EQ(asList(savedList())->count(), 0);
}

TEST_F(ShopListScreen, TheUploadButtonFollowsTheListUnlessCommerceIsWithheld) {
  ShopListForm* form = openList();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(enabled(form, "Upload List Button"));
  leave();
  setSaved(ints({217}));
  form = openList();
  EXPECT_TRUE(enabled(form, "Upload List Button"));
  leave();
  // Without commerce the button keeps the look the screen's resources give it (off), whatever
  // the list holds.
  appPref("NonCommerce", makeBool(true));
  form = openList();
  EXPECT_FALSE(enabled(form, "Upload List Button"));
  EXPECT_TRUE(enabled(form, "Delete Album Button"));
}

TEST_F(ShopListScreen, AFullListRefusesTheAddDialogWithTheCap) {
  // The cap comes from the application table as the text "2"; with two albums saved, the list is
  // already full.
  appText("Shopping List Add Maximum", makeString("2"));
  setSaved(ints({101, 217}));
  ShopListForm* form = openList();
  ASSERT_NE(form, nullptr);
  choose(form, "Add Album Button");
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], "Your shopping list is full: it holds at most 2 albums. Remove one to make room.");
  // After the refusal the list screen stays current; no add dialog replaces it.
  EXPECT_EQ(currentFormObject(), form);
}

// 48 albums on a list of at most 50: picking three is refused, naming 48 and 2.
TEST_F(ShopListScreen, TheAddDialogRefusesMoreAlbumsThanTheListHasRoomFor) {
  Value data = makeTable();
  asTable(data)->put("Current Shopping List Size", makeInt(48));
  // Down selects one album, then each Shift+Down extends the selection by one, giving three. Enter
  // (13) asks to add them, and Escape (27) closes the dialog after the refusal.
  postKey(KIV_KEY_DOWN);
  postKey(KIV_KEY_DOWN, KIV_FLAG_SHIFT);
  postKey(KIV_KEY_DOWN, KIV_FLAG_SHIFT);
  postKey(13);
  postKey(27);
  Value result = runDialog(makeString("AddAlbumDlg"), data);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], "Your shopping list holds 48 albums, so you can add 2 more. Pick fewer albums.");
  EXPECT_FALSE(isTrue(asTable(result)->get("Accepted")));
  // Two fit.
  asTable(data)->put("Current Shopping List Size", makeInt(48));
  postKey(KIV_KEY_DOWN);
  postKey(KIV_KEY_DOWN, KIV_FLAG_SHIFT);
  postKey(13);
  result = runDialog(makeString("AddAlbumDlg"), data);
  ASSERT_TRUE(isTrue(asTable(result)->get("Accepted")));
  const std::vector<KIVINT> picked = vec(asTable(result)->get("Selected Albums"));
  ASSERT_EQ(picked.size(), 2u);
  // Picked entries come back as plain record numbers, so shifting right by 24 leaves 0.
  for (KIVINT record : picked) EXPECT_EQ(record >> 24, 0) << "a record number, without the kind byte";
}

TEST_F(ShopListScreen, TheAlbumPageAsksAddsOnceAndRespectsTheCap) {
  // With a cap of 1, the four calls give declined, added, alreadyThere, then full for a second
  // album.
  appText("Shopping List Add Maximum", makeString("1"));
  AlbumOrder order(*app_);
  answer_ = false;
  EXPECT_EQ(order.AddToShoppingList(217), AlbumOrder::Outcome::declined);
  answer_ = true;
  EXPECT_EQ(order.AddToShoppingList(217), AlbumOrder::Outcome::added);
  EXPECT_EQ(order.AddToShoppingList(217), AlbumOrder::Outcome::alreadyThere);
  EXPECT_EQ(order.AddToShoppingList(218), AlbumOrder::Outcome::full);
  EXPECT_EQ(vec(savedList()), (std::vector<KIVINT>{217}));
  // The first text shown is the question that the declined call answered no.
  EXPECT_EQ(shown_[0], "Add this album to your shopping list?");
  EXPECT_EQ(shown_.back(), "Your shopping list is full: it holds at most 1 albums. Remove one to make room.");
}

// A disc rebuilt without an album: the list keeps it by its key, shows it as missing, can
// remove it, and sends and prints only what is there.
TEST_F(ShopListScreen, AMissingAlbumIsShownKeptAndRemovable) {
  // Album 999999 is not on the demo disc; on screen it comes after 217.
  setSaved(ints({999999, 217}));
  ShopListForm* form = openList();
  ASSERT_NE(form, nullptr);
  auto* albums = dynamic_cast<AlbumListViewer*>(viewer(form));
  ASSERT_NE(albums, nullptr);
  EXPECT_EQ(albums->albumText(1), "No longer on this disc: album 999999");
  // Title and artist are shown as the catalogue stores them, braces and backslashes included.
  EXPECT_EQ(albums->albumText(0), "Escape Codes {\\b not bold} \\par, Meridian Null");
  // Printed: the summary's first piece in bold italic, the second under it, the catalogue's
  // braces and backslashes as text; nothing of the missing album.
  EXPECT_EQ(form->PrintRichText(),
            "{\\b\\i Meridian Null  }{\\par }       Escape Codes \\'7b\\'5cb not bold\\'7d \\'5cpar{\\par\\par }");
  viewer(form)->selectIndex(1, false, false);
  // Shopping for a missing album only shows a message; the screen stays current.
  choose(form, "Shopping Button");
  EXPECT_EQ(shown_.back(), "This album is no longer on this disc. You can remove it from the list.");
  EXPECT_EQ(currentFormObject(), form);
  leave();
  // Leaving saves the screen's order, so the missing album is now kept after 217.
  EXPECT_EQ(vec(savedList()), (std::vector<KIVINT>{217, 999999}));
  form = openList();
  viewer(form)->selectIndex(1, false, false);
  choose(form, "Delete Album Button");
  leave();
  EXPECT_EQ(vec(savedList()), (std::vector<KIVINT>{217}));
}

TEST_F(ShopListScreen, TheListSurvivesARestart) {
  setSaved(ints({217, 218}));
  ShopListForm* form = openList();
  ASSERT_NE(form, nullptr);
  leave();
  ASSERT_TRUE(app_->SaveGlobals());
  // The globals are replaced with an empty table, so the list can only come back from what
  // SaveGlobals wrote.
  app_->globals() = makeTable();
  app_->LoadGlobals();
  form = openList();
  EXPECT_EQ(vec(form->screenList()), (std::vector<KIVINT>{recordOf(217), recordOf(218)}));
}

// The shopping page goes to a private directory of the runtime directory, holds the hostile
// album escaped and URL-encoded, and reaches the browser as a file address; both files go at exit.
TEST_F(ShopListScreen, UploadingWritesTheEscapedPageAndHandsItToTheBrowser) {
  setSaved(ints({217, 218}));
  ShopListForm* form = openList();
  ASSERT_NE(form, nullptr);
  choose(form, "Upload List Button");
  ASSERT_EQ(desktop().openedUrls().size(), 1u);
  // The fixture sets XDG_RUNTIME_DIR to scratch_ + "/run", so the page is written under it.
  const std::string page = scratch_ + "/run/orvell/orvella-basket.html";
  EXPECT_EQ(desktop().openedUrls()[0], "file://" + page);
  const std::string html = readFile(page);
  EXPECT_NE(html.find("Escape Codes {\\b not bold} \\par"), std::string::npos);
  EXPECT_NE(html.find("action=\"http://127.0.0.1:8642/basket?page=basket&amp;album=" +
                      std::to_string(217) + "%7BEscape+Codes+b+not+bold%7D+par%7BMeridian+Null&amp;album=218%7BNull+Island%7BMeridian+Null&amp;from=orvella\""),
            std::string::npos)
      << html.substr(0, 2000);
  EXPECT_NE(html.find("store-banner.jpg"), std::string::npos);
  EXPECT_EQ(readFile(scratch_ + "/run/orvell/orvella-store.url"), "[InternetShortcut]\nURL=file://" + page);
  EXPECT_EQ(getTextSetting("WebBrowser", "unset"), "");
  // The directory must allow its owner everything and other users nothing.
  EXPECT_EQ(fs::status(scratch_ + "/run/orvell").permissions() & fs::perms::all, fs::perms::owner_all);
  // removeWebFiles must delete both the page and the shortcut file.
  BrowserHandoff::removeWebFiles(*app_);
  EXPECT_FALSE(fs::exists(page));
  EXPECT_FALSE(fs::exists(scratch_ + "/run/orvell/orvella-store.url"));
}

TEST_F(ShopListScreen, AnEmptyListOrOneOfMissingAlbumsSendsNothing) {
  BrowserHandoff handoff(*app_);
  // An empty list sends nothing and shows no message.
  EXPECT_FALSE(handoff.ShoppingUpload(ints({})));
  EXPECT_TRUE(shown_.empty());
  // A list whose only entry carries the missing mark shows one message and opens no address.
  EXPECT_FALSE(handoff.ShoppingUpload(ints({ShoppingList::kMissingMark | 5})));
  EXPECT_TRUE(desktop().openedUrls().empty());
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], "None of the albums on your list is on this disc, so there is nothing to send.");
}

TEST_F(ShopListScreen, OnLineAddressesFollowTheCommandAndTheCommerceFlag) {
  appPref("URLHomePage", makeString("http://127.0.0.1:8642/?page=home"));
  BrowserHandoff handoff(*app_);
  // "&from=orvella" is appended while commerce is on; once NonCommerce is set, the home address
  // comes back unchanged.
  EXPECT_EQ(handoff.onlineAddress("OnLine"), "http://127.0.0.1:8642/?page=home&from=orvella");
  EXPECT_EQ(handoff.onlineAddress("Upgrade"), "http://127.0.0.1:8642/upgrade?page=upgrade&from=orvella");
  appPref("NonCommerce", makeBool(true));
  EXPECT_EQ(handoff.onlineAddress("On-Line"), "http://127.0.0.1:8642/?page=home");
  // Only web and file addresses are handed over.
  EXPECT_FALSE(handoff.OpenUrl("javascript:alert(1)"));
  EXPECT_FALSE(handoff.OpenUrl("/usr/bin/xterm"));
  EXPECT_TRUE(desktop().openedUrls().empty());
  EXPECT_TRUE(handoff.OpenUrl("http://127.0.0.1:8642/?page=home"));
  EXPECT_EQ(desktop().openedUrls().size(), 1u);
}

TEST_F(ShopListScreen, ExportingWritesCsvAndTextAndFillsTheClipboard) {
  setSaved(ints({217, 999999}));
  ShopListForm* form = openList();
  ASSERT_NE(form, nullptr);
  // Returns two paths: first a CSV file with CRLF line ends, then a plain text file.
  const std::vector<std::string> written = form->exportList();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(readFile(written[0]),
            "Key,Title,Artist\r\n217,Escape Codes {\\b not bold} \\par,Meridian Null\r\n999999,No longer on this disc,\r\n");
  EXPECT_EQ(readFile(written[1]), "Escape Codes {\\b not bold} \\par - Meridian Null (217)\nNo longer on this disc (999999)\n");
  // The clipboard receives the same text as the plain text export.
  EXPECT_EQ(desktop().clipboardText().value_or(""), readFile(written[1]));
}

// The favourites on the demo disc: the record screens' star and Ctrl+D, the favourites screen
// (order, a page the disc lost, removal and undo, sorting, opening), the export read back, and
// the search's "In my favourites".
#include <fstream>
#include <sstream>

#include "discformat/Vocabulary.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "guide/controls/ListViewer.h"
#include "guide/favourites/FavouriteCatalogue.h"
#include "guide/favourites/FavouriteListViewer.h"
#include "guide/favourites/FavouriteMarks.h"
#include "guide/favourites/Favourites.h"
#include "guide/favourites/FavouritesForm.h"
#include "guide/search/SearchDlg.h"
#include "guide/shell/DBForm.h"
#include "tests/guide/shopping/DemoDiscGuide.h"

namespace {

// Read in binary mode so the CSV's CRLF row ends reach the comparison unchanged.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Keeps the store's own order, which is oldest first after seed().
std::vector<std::string> keysOf(const std::vector<Favourite>& favourites) {
  std::vector<std::string> keys;
  for (const Favourite& f : favourites) keys.push_back(f.key);
  return keys;
}

// Builds the one-entry table passed to goToForm as a form's data, naming the record to show.
Value tableWith(std::string_view key, const Value& value) {
  Value t = makeTable();
  asTable(t)->put(key, value);
  return t;
}

}  // namespace

// store() makes a new Favourites over the application's globals on each call, so it always sees
// what the forms have just saved.
class FavouritesOnTheDisc : public DemoDiscGuide {
 protected:
  Favourites store() { return Favourites(app_->globals()); }
  FavouritesForm* openFavourites() {
    goToForm(makeString("FavouritesForm"), kivNil);
    return dynamic_cast<FavouritesForm*>(currentFormObject());
  }
  // Yields null if the resource is missing or is not a list viewer, which the tests check before
  // use.
  kivListViewer* list() { return dynamic_cast<kivListViewer*>(asControl(resolve(forms::findResourceQuietly("Favourites List")))); }
  bool enabled(std::string_view name) {
    kivControlObject* c = asControl(resolve(forms::findResourceQuietly(name)));
    return c && c->isEnabled();
  }
  bool starLit() { return isTrue(kivPerform(forms::findResourceQuietly("Favourite Button"), "IsSelected")); }
  // Acts as if the user chose the named control, going through the form's own controlChosen
  // handling.
  void choose(kivFormObject* form, std::string_view name) { form->controlChosen(resolve(forms::findResourceQuietly(name))); }
  // Three favourites from an earlier disc, oldest first; album 999999 is on no disc.
  void seed() {
    // replace sets the whole store at once, so each test starts from the same three entries
    // whatever was stored before.
    store().replace({{"P11", "Wren & Hollis", "1996-02-20"},
                     {"A999999", "<b>Gone</b> & \"Lost\"", "1996-02-21"},
                     {"P8", "C\xE9leste Marchand", "1996-02-22"}});
  }
};

TEST_F(FavouritesOnTheDisc, TheStarAndCtrlDAddAndRemoveThePageOfEachKind) {
  struct Case {
    const char* form;
    Value data;
    const char* key;
    const char* name;
  } cases[] = {
      {"BandForm", tableWith("P_ID", makeInt(39)), "P39", "Meridian Null"},
      {"AlbumForm", tableWith("A_ID", makeInt(217)), "A217", "Escape Codes {\\b not bold} \\par, Meridian Null"},
      {"CategoryForm", tableWith("Record Number", makeInt(0)), nullptr, nullptr},
  };
  for (const Case& c : cases) {
    goToForm(makeString(c.form), c.data);
    auto* form = dynamic_cast<DBForm*>(currentFormObject());
    ASSERT_NE(form, nullptr) << c.form;
    const std::string key = form->FavouriteKey();
    if (c.key) {
      EXPECT_EQ(key, c.key);
    }
    // The category form's key is not fixed by the case, so only its kind is checked before the
    // star is toggled.
    ASSERT_TRUE(Favourites::kindOf(key)) << c.form << " " << key;
    EXPECT_FALSE(starLit());
    choose(form, "Favourite Button");
    EXPECT_TRUE(starLit());
    ASSERT_TRUE(store().contains(key));
    // A new favourite is appended, so back() is the one the star just added.
    const Favourite added = store().all().back();
    if (c.name) {
      EXPECT_EQ(added.name, c.name);
    }
    EXPECT_EQ(added.added, FavouriteMarks::today());
    // Ctrl+D toggles like the star: lower case removes the page here, and upper case further down
    // adds it back.
    form->keyDown('d', KIV_FLAG_CONTROL);
    form->keyDown(4, KIV_FLAG_CONTROL);  // the control character the same keys type: ignored
    EXPECT_FALSE(starLit());
    EXPECT_FALSE(store().contains(key));
    form->keyDown('D', KIV_FLAG_CONTROL);
    EXPECT_TRUE(store().contains(key));
  }
  // Each of the three cases leaves its page added, so the store ends with three favourites.
  EXPECT_EQ(store().all().size(), 3u);
}

TEST_F(FavouritesOnTheDisc, TheScreenListsNewestFirstAndGreysAPageTheDiscLost) {
  seed();
  FavouritesForm* form = openFavourites();
  ASSERT_NE(form, nullptr);
  // The screen shows newest first, the reverse of the store's oldest-first order.
  EXPECT_EQ(form->shownKeys(), (std::vector<std::string>{"P8", "A999999", "P11"}));
  auto* viewer = dynamic_cast<FavouriteListViewer*>(list());
  ASSERT_NE(viewer, nullptr);
  const FavouriteListViewer::Row gone = viewer->rowOf(1);
  EXPECT_TRUE(gone.missing);
  EXPECT_EQ(gone.kind, "Album");
  EXPECT_EQ(gone.added, "1996-02-21");
  // rfind at position 0 is a prefix test: the row's name must begin with the stored text.
  EXPECT_EQ(gone.name.rfind("<b>Gone</b> & \"Lost\"", 0), 0u) << gone.name;
  const FavouriteListViewer::Row there = viewer->rowOf(2);
  EXPECT_FALSE(there.missing);
  EXPECT_EQ(there.name, "Wren & Hollis");
  EXPECT_EQ(there.kind, "Artist");
  // Opening the lost page says so and stays; opening another goes to its page.
  viewer->selectIndex(1, false, false);
  choose(form, "Open Favourite Button");
  // Opening a page the disc lost shows one message and leaves the favourites screen current.
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_EQ(currentFormObject(), form);
  viewer->selectIndex(2, false, false);
  // Choosing the list itself opens the selected row, here P11's artist page, whose star is then
  // lit.
  choose(form, "Favourites List");
  auto* band = dynamic_cast<DBForm*>(currentFormObject());
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->FavouriteKey(), "P11");
  EXPECT_TRUE(starLit());
  // Nothing was dropped on the way: the lost page is still kept.
  EXPECT_EQ(keysOf(store().all()), (std::vector<std::string>{"P11", "A999999", "P8"}));
}

TEST_F(FavouritesOnTheDisc, ARemovalIsUndoneInItsPlaceAndSortingIsRemembered) {
  seed();
  FavouritesForm* form = openFavourites();
  ASSERT_NE(form, nullptr);
  // Undo is off before any removal, and sorting by date is off while the list is already in date
  // order.
  EXPECT_FALSE(enabled("Undo Remove Button"));
  EXPECT_FALSE(enabled("Sort By Date Button"));
  list()->selectIndex(1, false, false);
  form->keyDown(KIV_KEY_DELETE, 0);
  EXPECT_EQ(form->shownKeys(), (std::vector<std::string>{"P8", "P11"}));
  // After the Delete key, the selection stays at index 1, which now holds P11.
  EXPECT_EQ(list()->currentIndex(), 1);
  EXPECT_FALSE(store().contains("A999999"));
  choose(form, "Remove Favourite Button");
  EXPECT_EQ(form->shownKeys(), (std::vector<std::string>{"P8"}));
  EXPECT_TRUE(enabled("Undo Remove Button"));
  form->keyDown('z', KIV_FLAG_CONTROL);
  form->keyDown(26, KIV_FLAG_CONTROL);
  // Between the Ctrl+Z keys and this button both removals are undone, and each entry returns to
  // its old place with its stored name.
  choose(form, "Undo Remove Button");
  EXPECT_FALSE(enabled("Undo Remove Button"));
  EXPECT_EQ(keysOf(store().all()), (std::vector<std::string>{"P11", "A999999", "P8"}));
  EXPECT_EQ(store().all()[1].name, "<b>Gone</b> & \"Lost\"");

  list()->selectIndex(0, false, false);  // P8
  form->keyDown('n', KIV_FLAG_CONTROL);
  EXPECT_EQ(form->order(), Favourites::Order::byName);
  // The brackets of "<b>Gone" do not count in the order: it sorts under b.
  EXPECT_EQ(form->shownKeys(), (std::vector<std::string>{"A999999", "P8", "P11"}));
  // The selection follows P8 to its new row rather than staying at index 0.
  EXPECT_EQ(list()->currentIndex(), 1);
  EXPECT_FALSE(enabled("Sort By Name Button"));
  EXPECT_TRUE(enabled("Sort By Date Button"));
  // Leaving for another form and reopening shows that the by-name order is remembered.
  goToForm(makeString("TocForm"), kivNil);
  form = openFavourites();
  EXPECT_EQ(form->order(), Favourites::Order::byName);
  choose(form, "Sort By Date Button");
  EXPECT_EQ(form->shownKeys(), (std::vector<std::string>{"P8", "A999999", "P11"}));
}

TEST_F(FavouritesOnTheDisc, TheExportIsReadBackWithEveryNameEscaped) {
  seed();
  // A217 is stored with an empty name; opening the screen fills it from the catalogue.
  store().add({"A217", "", "1996-02-28"});
  FavouritesForm* form = openFavourites();
  ASSERT_NE(form, nullptr);
  // The paths of the written files are returned, the CSV first and then the HTML page.
  const std::vector<std::string> written = form->exportFavourites();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0], scratch_ + "/data/orvell/favourites.csv");
  const std::string csv = readFile(written[0]);
  // Rows follow the screen's newest-first order; a lost page has a note in its last column instead
  // of yes.
  EXPECT_EQ(csv,
            "Kind,Name,Added,Key,On this disc\r\n"
            "Album,\"Escape Codes {\\b not bold} \\par, Meridian Null\",1996-02-28,A217,yes\r\n"
            "Artist,C\xC3\xA9leste Marchand,1996-02-22,P8,yes\r\n"
            "Album,\"<b>Gone</b> & \"\"Lost\"\"\",1996-02-21,A999999,No longer on this disc\r\n"
            "Artist,Wren & Hollis,1996-02-20,P11,yes\r\n");
  const std::string html = readFile(written[1]);
  EXPECT_NE(html.find(">Wren &amp; Hollis</a>"), std::string::npos);
  EXPECT_NE(html.find("<span class=\"name\">&lt;b&gt;Gone&lt;/b&gt; &amp; &quot;Lost&quot;</span>"), std::string::npos);
  EXPECT_EQ(html.find("<b>Gone"), std::string::npos);
  // The album's cover is a file of this disc, named by its address.
  EXPECT_NE(html.find("<img src=\"file://" + std::string(ORVELL_BINARY_DIR) + "/disc/cover-217.jpg\""), std::string::npos) << html;
  // The empty name saved with A217 followed the catalogue when the screen opened.
  EXPECT_EQ(store().all().back().name, "Escape Codes {\\b not bold} \\par, Meridian Null");
}

TEST_F(FavouritesOnTheDisc, TheSearchKeepsTheAlbumsAndArtistsAmongTheFavourites) {
  const KIVINT album = db()->RecordNumberFor("ALBUM A_ID", makeInt(217));
  const KIVINT otherAlbum = db()->RecordNumberFor("ALBUM A_ID", makeInt(218));
  const KIVINT artist = db()->RecordNumberFor("NAME P_ID", makeInt(39));
  const KIVINT otherArtist = db()->RecordNumberFor("NAME P_ID", makeInt(11));
  // Each lookup must give a record number of zero or more before any result ids are built from it.
  ASSERT_GE(std::min({album, otherAlbum, artist, otherArtist}), 0);
  Value albums = makeList(4, 100, KIV_INT_ELEMENTS);
  // Each list is built in ascending order, as search results are.
  for (KIVINT r : std::vector<KIVINT>{std::min(album, otherAlbum), std::max(album, otherAlbum)}) {
    asList(albums)->appendInt(makeResultId(kResultAlbum, r));
  }
  Value bands = makeList(4, 100, KIV_INT_ELEMENTS);
  for (KIVINT r : std::vector<KIVINT>{std::min(artist, otherArtist), std::max(artist, otherArtist)}) {
    asList(bands)->appendInt(makeResultId(kResultArtist, r));
  }
  // Only the favourites' albums and artists stay; A999999 and C4 match no entry in either list.
  SearchDlg::RestrictToFavourites({"A217", "P39", "A999999", "C4"}, db(), &albums, &bands);
  EXPECT_EQ(vec(albums), (std::vector<KIVINT>{makeResultId(kResultAlbum, album)}));
  EXPECT_EQ(vec(bands), (std::vector<KIVINT>{makeResultId(kResultArtist, artist)}));
  // With no favourites at all, both lists are emptied.
  SearchDlg::RestrictToFavourites({}, db(), &albums, &bands);
  EXPECT_EQ(asList(albums)->count(), 0);
  EXPECT_EQ(asList(bands)->count(), 0);
}

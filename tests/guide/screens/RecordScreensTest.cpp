// The record screens on the demo disc the build made: the guide started headless with its
// database open, each screen opened by navigation as a user's click would open it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "discformat/Database.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/History.h"
#include "framework/forms/RunDialog.h"
#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/DesktopServices.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/screens/AlbumForm.h"
#include "guide/screens/AlbumMoreDlg.h"
#include "guide/screens/BandForm.h"
#include "guide/screens/BandMoreDlg.h"
#include "guide/screens/CategoryForm.h"
#include "guide/shell/GuideApplication.h"
#include "platform/null/HeadlessPlatform.h"
#include "tests/support/HeadlessGuide.h"

namespace fs = std::filesystem;

namespace {

class RecordScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string disc = std::string(ORVELL_BINARY_DIR) + "/disc";
    if (!fs::exists(disc + "/data/database.tbl")) GTEST_SKIP() << "no demo disc at " << disc;
    scratch_ = (fs::temp_directory_path() / ("orvell-record-screens-" + std::to_string(::getpid()))).string();
    guide_ = std::make_unique<HeadlessGuide>(HeadlessGuide::Options{disc, scratch_, ProgramDescription{}});
    app_ = &guide_->app();
    platform_ = &guide_->platform();
  }
  void TearDown() override {
    if (!app_) return;
    guide_.reset();
    std::error_code error;
    fs::remove_all(scratch_, error);
  }

  template <class Form>
  Form* open(const char* className, const char* key, KIVINT value) {
    Value data = makeTable();
    asTable(data)->put(key, makeInt(value));
    goToForm(makeString(className), data);
    return dynamic_cast<Form*>(currentFormObject());
  }
  Database* db() { return asDatabase(app_->database()); }
  // A message dialog waits for the user: Escape, queued before it opens, answers it.
  static void answerNextMessage() {
    kivEvent escape;
    escape.kind = KIV_EVENT_KEY;
    escape.data = 27;
    postEvent(escape);
  }
  static std::string field(const DBForm* form, const char* name) {
    Value v = asTable(form->record()) ? asTable(form->record())->get(name) : kivNil;
    return isString(v) ? std::string(stringView(v)) : std::string();
  }

  std::unique_ptr<HeadlessGuide> guide_;
  GuideApplication* app_ = nullptr;
  platform::Platform* platform_ = nullptr;
  std::string scratch_;
};

TEST_F(RecordScreens, AnArtistWithoutAlbumsShowsItsPageWithItsAlbumButtonsOff) {
  auto* band = open<BandForm>("BandForm", "P_ID", 41);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(field(band, "NAME"), "Tomas Vell");
  EXPECT_TRUE(band->laidOut());
  EXPECT_TRUE(band->DiscographyRecords().empty());
  EXPECT_NE(pagetext::plainText(band->view().layout()).find("Born in Gullhaven"), std::string::npos);
}

// The table's ends, by the arrow keys: nothing happens past them and the buttons say so.
TEST_F(RecordScreens, SteppingStopsAtTheEndsOfTheTable) {
  auto* band = open<BandForm>("BandForm", "Record Number", 0);
  ASSERT_NE(band, nullptr);
  EXPECT_FALSE(band->HasPreviousRecord());
  band->keyDown(KIV_KEY_LEFT, 0);
  EXPECT_EQ(band->recordNumber(), 0);
  const KIVINT last = db()->CountOf("NAME") - 1;
  band = open<BandForm>("BandForm", "Record Number", last);
  EXPECT_FALSE(band->HasNextRecord());
  band->keyDown(KIV_KEY_RIGHT, 0);
  EXPECT_EQ(band->recordNumber(), last);
  band->keyDown(KIV_KEY_LEFT, 0);
  EXPECT_EQ(band->recordNumber(), last - 1);
}

TEST_F(RecordScreens, AMissingRecordIsReportedAndTheFirstShown) {
  answerNextMessage();
  auto* band = open<BandForm>("BandForm", "P_ID", 9999);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->recordNumber(), 0);
  answerNextMessage();
  auto* album = open<AlbumForm>("AlbumForm", "Record Number", 100000);
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->recordNumber(), 0);
}

// Browsing a genre steps through its records only and stops at its last one.
TEST_F(RecordScreens, SteppingThroughAGenreStopsAtItsEnds) {
  Value data = makeTable();
  asTable(data)->put("Active Genre", makeString("nuage"));
  goToForm(makeString("BandForm"), data);
  auto* band = dynamic_cast<BandForm*>(currentFormObject());
  ASSERT_NE(band, nullptr);
  ASSERT_TRUE(band->genreActive());
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) {
    names.push_back(field(band, "NAME"));
    band->NextRecord();
  }
  // Five electronic artists, then the last one stays.
  EXPECT_EQ(band->genreIndex(), 4);
  EXPECT_FALSE(band->HasNextRecord());
  EXPECT_EQ(names[4], names[9]);
  EXPECT_NE(names[3], names[4]);
  EXPECT_EQ(names[3], "Meridian Null");
}

// Stepping through a search's hits from the artist page stops at the first and the last hit.
TEST_F(RecordScreens, SteppingThroughSearchResultsStopsAtTheirEnds) {
  Value albums;
  Value artists;
  db()->SearchKeywords(std::string_view("genre_nuage"), &albums, &artists);
  const kivList* hits = asList(artists);
  ASSERT_NE(hits, nullptr);
  const KIVINT count = hits->count();
  ASSERT_GE(count, 2);
  constexpr KIVINT kRecord = 0xFFFFFF;  // a hit carries its kind in the high byte
  Value info = makeTable();
  asTable(info)->put("BAND RESULTS", artists);
  app_->searchInfo() = info;
  Value data = makeTable();
  asTable(data)->put("Search Results Active", makeBool(true));
  asTable(data)->put("Search Results Index", makeInt(0));
  asTable(data)->put("Record Number", makeInt(hits->getInt(0) & kRecord));
  goToForm(makeString("BandForm"), data);
  auto* band = dynamic_cast<BandForm*>(currentFormObject());
  ASSERT_NE(band, nullptr);
  ASSERT_TRUE(band->searchActive());
  auto index = [&] { return asTable(app_->searchInfo())->get("Current Results Index").asInt(); };
  EXPECT_FALSE(band->HasPreviousRecord());
  band->PreviousRecord();
  EXPECT_EQ(index(), 0);
  for (KIVINT i = 0; i < count + 3; ++i) band->NextRecord();
  EXPECT_FALSE(band->HasNextRecord());
  EXPECT_EQ(index(), count - 1);
  EXPECT_EQ(band->recordNumber(), hits->getInt(count - 1) & kRecord);
  band->PreviousRecord();
  EXPECT_EQ(index(), count - 2);
  EXPECT_EQ(band->recordNumber(), hits->getInt(count - 2) & kRecord);
}

// An album whose second publisher wrote nothing has one tab; one with two has both, with the
// chart paper's first.
TEST_F(RecordScreens, TheTabsFollowThePublishersOfTheReviews) {
  auto* album = open<AlbumForm>("AlbumForm", "A_ID", 101);
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->firstTabSource(), 0);
  EXPECT_EQ(album->secondTabSource(), 3);
  album = open<AlbumForm>("AlbumForm", "A_ID", 103);
  EXPECT_EQ(album->firstTabSource(), 0);
  EXPECT_EQ(album->secondTabSource(), 1);
}

// Back to an album restores its record, the tab chosen and where its page was scrolled to.
TEST_F(RecordScreens, TheHistoryRestoresTheRecordTheTabAndTheScroll) {
  auto* album = open<AlbumForm>("AlbumForm", "A_ID", 103);
  ASSERT_NE(album, nullptr);
  const KIVINT number = album->recordNumber();
  // Choosing the second tab the way its button does.
  Value data = album->historyState();
  asTable(data)->put("Article Source", makeInt(album->secondTabSource()));
  goToForm(makeString("AlbumForm"), data);
  album = dynamic_cast<AlbumForm*>(currentFormObject());
  album->keyDown(KIV_KEY_DOWN, 0);
  album->keyDown(KIV_KEY_DOWN, 0);
  const KIVINT scrolled = album->view().scroll();
  ASSERT_GT(scrolled, 0);
  auto* band = open<BandForm>("BandForm", "P_ID", 5);
  ASSERT_NE(band, nullptr);
  goBack();
  album = dynamic_cast<AlbumForm*>(currentFormObject());
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->recordNumber(), number);
  EXPECT_EQ(album->selectedSource(), 1);
  EXPECT_EQ(album->view().scroll(), scrolled);
}

TEST_F(RecordScreens, ATitleTooLongForItsAreaLeadsThePage) {
  auto* album = open<AlbumForm>("AlbumForm", "A_ID", 152);
  ASSERT_NE(album, nullptr);
  EXPECT_TRUE(album->TitleTooLong());
  EXPECT_EQ(pagetext::plainText(album->view().layout()).find("Title Songs for the Long Drive"), 0u)
      << pagetext::plainText(album->view().layout()).substr(0, 80);
  album = open<AlbumForm>("AlbumForm", "A_ID", 101);
  EXPECT_FALSE(album->TitleTooLong());
}

// An album without tracks carries the notice across the foot of its cover; one with tracks
// shows its cover there.
TEST_F(RecordScreens, AnAlbumWithoutTracksSaysSoOnItsCover) {
  auto* album = open<AlbumForm>("AlbumForm", "A_ID", 101);
  ASSERT_NE(album, nullptr);
  ASSERT_TRUE(album->HasTrackList());
  DrawingContext* dc = forms::drawing();
  ASSERT_NE(dc, nullptr);
  // Inside the notice's strip, on its hairline at the top.
  const gfx::Pixel withTracks = dc->offscreen().pixel(150, 292) & gfx::kRgbMask;
  asTable(album->record())->put("TRACKS", makeList());
  EXPECT_FALSE(album->HasTrackList());
  album->draw();
  EXPECT_EQ(dc->offscreen().pixel(150, 292) & gfx::kRgbMask, 0xe9a23bu);
  EXPECT_NE(withTracks, 0xe9a23bu);
}

// Ctrl+C copies the page as plain text with a line saying where it comes from.
TEST_F(RecordScreens, CtrlCCopiesThePageWithACitation) {
  auto* album = open<AlbumForm>("AlbumForm", "A_ID", 217);
  ASSERT_NE(album, nullptr);
  album->keyDown(3, KIV_FLAG_CONTROL);
  Value copied = clipboardText();
  ASSERT_TRUE(isString(copied));
  const std::string text(stringView(copied));
  EXPECT_NE(text.find("NP\\050 {b}"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Escape Codes {\\b not bold} \\par, Meridian Null\""), std::string::npos) << text;
  EXPECT_NE(text.find("Orvella."), std::string::npos) << text;
}

TEST_F(RecordScreens, TheGenreScreenOpensByGenreAndStepsThroughTheGenres) {
  auto* genre = open<CategoryForm>("CategoryForm", "Genre Code", 0x4000);
  ASSERT_NE(genre, nullptr);
  EXPECT_EQ(genre->genreName(), "Jazz");
  EXPECT_EQ(genre->selectedEssay(), 0);
  genre->SelectEssay(2);
  Value state = genre->historyState();
  goToForm(makeString("TocForm"));
  goBack();
  genre = dynamic_cast<CategoryForm*>(currentFormObject());
  ASSERT_NE(genre, nullptr);
  EXPECT_EQ(genre->selectedEssay(), 2);
  const std::string before = genre->genreName();
  genre->NextRecord();
  EXPECT_NE(genre->genreName(), before);
  EXPECT_EQ(genre->selectedEssay(), 0);
}

// The artist's "More" dialog, opened as runDialog opens it but driven without its event loop:
// credits first, each with its album, artist and role; choosing a related artist jumps to it.
TEST_F(RecordScreens, TheMoreDialogListsCreditsInfluencesAndRelatedArtistsAndJumps) {
  auto* band = open<BandForm>("BandForm", "P_ID", 1);
  ASSERT_NE(band, nullptr);
  Value dialog = loadResource(makeString("BandMoreDlg"));
  auto* more = dynamic_cast<BandMoreDlg*>(asDialog(dialog));
  ASSERT_NE(more, nullptr);
  app_->currentForm = dialog;
  more->open(band->record());
  const auto texts = [&](BandMoreDlg::Which which) {
    std::vector<std::string> out;
    for (const auto& e : more->entries(which)) out.push_back(e.text);
    return out;
  };
  using Rows = std::vector<std::string>;
  EXPECT_EQ(texts(BandMoreDlg::kCredits), (Rows{"1976  The Lantern Years (The Lamplighters): Producer",
                                                "1977  Night Ferry Sessions (Mira Okafor): Guitar",
                                                "1994  Storm Tables (The Salt Carders): Guest Vocals"}));
  EXPECT_EQ(texts(BandMoreDlg::kInfluences), (Rows{"The Glass Orchards", "Wren & Hollis"}));
  EXPECT_EQ(texts(BandMoreDlg::kRelated), (Rows{"Tomas Vell", "Mira Okafor", "The Salt Carders", "Harriet Stroud"}));
  EXPECT_EQ(more->shown(), BandMoreDlg::kCredits);
  EXPECT_FALSE(more->chooseRow(7));  // past the end: nothing to jump to
  more->showList(BandMoreDlg::kRelated);
  ASSERT_TRUE(more->chooseRow(0));
  Value result = more->result();
  ASSERT_TRUE(asTable(result));
  EXPECT_TRUE(isTrue(asTable(result)->get("Accepted")));
  EXPECT_EQ(std::string(stringView(asTable(result)->get("Jump Type"))), "BandForm");
  EXPECT_EQ(asTable(result)->get("Jump ID").asInt(), 41);
  more->close();
  app_->currentForm = band->self();
}

// The album's "More": its credits, one per line; an album without any shows the grey notice.
TEST_F(RecordScreens, TheAlbumMoreDialogShowsTheCreditsOrSaysThereAreNone) {
  struct Case {
    KIVINT aid;
    bool none;
    const char* shown;
  };
  for (const Case& c : {Case{103, false, "Tomas Vell"}, Case{108, true, "No credits are listed for this album."}}) {
    SCOPED_TRACE(c.aid);
    auto* album = open<AlbumForm>("AlbumForm", "A_ID", c.aid);
    ASSERT_NE(album, nullptr);
    Value dialog = loadResource(makeString("AlbumMoreDlg"));
    auto* more = dynamic_cast<AlbumMoreDlg*>(asDialog(dialog));
    ASSERT_NE(more, nullptr);
    app_->currentForm = dialog;
    more->open(album->record());
    EXPECT_EQ(more->noCredits(), c.none);
    const std::string text = pagetext::plainText(more->view().layout());
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    more->close();
    app_->currentForm = album->self();
  }
}

}  // namespace

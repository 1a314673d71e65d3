// The clip dialogs and the movie screens on the demo disc the build made: the guide started
// headless with its database open, input queued as a user's would arrive.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "discformat/Database.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/History.h"
#include "framework/forms/RunDialog.h"
#include "framework/media/Movie.h"
#include "framework/media/mpeg/MpegAudio.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/screens/HorizonsDlg.h"
#include "guide/screens/MovieForm.h"
#include "guide/screens/PlayMovie.h"
#include "guide/shell/GuideApplication.h"
#include "platform/null/HeadlessPlatform.h"
#include "tests/support/HeadlessGuide.h"

namespace fs = std::filesystem;

namespace {

class MediaDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string disc = std::string(ORVELL_BINARY_DIR) + "/disc";
    if (!fs::exists(disc + "/data/database.tbl")) GTEST_SKIP() << "no demo disc at " << disc;
    scratch_ = (fs::temp_directory_path() / ("orvell-media-dialogs-" + std::to_string(::getpid()))).string();
    // The guide's MPEG audio service at its default quality, on the headless platform's mixer.
    ProgramDescription program;
    program.mpegAudio = [](platform::Platform& p) {
      return std::make_unique<media::MpegAudio>(p.audio(), p.clock(), media::MpegAudio::OptionLookup{});
    };
    guide_ = std::make_unique<HeadlessGuide>(HeadlessGuide::Options{disc, scratch_, program});
    app_ = &guide_->app();
    platform_ = &guide_->platform();
  }
  void TearDown() override {
    if (!app_) return;
    guide_.reset();
    std::error_code error;
    fs::remove_all(scratch_, error);
  }

  static void post(KIVINT kind, KIVINT x, KIVINT y, KIVINT data) {
    kivEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.data = data;
    postEvent(e);
  }
  // A click at a point of the media area, queued.
  static void click(KIVINT x, KIVINT y) {
    post(KIV_EVENT_BUTTON_DOWN, x, y, 1);
    post(KIV_EVENT_BUTTON_UP, x, y, 0);
  }
  static void key(KIVINT code) { post(KIV_EVENT_KEY, 0, 0, code); }
  static KIVINT intOf(const Value& table, const char* key) {
    Value v = asTable(table) ? asTable(table)->get(key) : kivNil;
    return v.is(KIV_INT_TYPE) ? v.asInt() : -1;
  }
  Database* db() { return asDatabase(app_->database()); }

  std::unique_ptr<HeadlessGuide> guide_;
  GuideApplication* app_ = nullptr;
  platform::Platform* platform_ = nullptr;
  std::string scratch_;
};

// Every pick comes from another artist than the one the user came from, and the dialog knows
// the album and artist of the clip it plays: the album is that artist's. Many picks, so a pool
// that let the excluded artist through would show it. (Escape, queued, ends each.)
TEST_F(MediaDialogs, HorizonsNeverPlaysTheExcludedArtist) {
  const KIVINT excluded = 1;
  for (int pick = 0; pick < 25; ++pick) {
    Value dialog = loadResource(makeString("HorizonsDlg"));
    auto* horizons = dynamic_cast<HorizonsDlg*>(dialog.object());
    ASSERT_NE(horizons, nullptr);
    key(27);
    Value data = makeTable();
    asTable(data)->put("PickAHitYourself", makeBool(true));
    asTable(data)->put("ExcludeThisPID", makeInt(excluded));
    Value result = runDialog(dialog, data);
    ASSERT_TRUE(asTable(result)) << "pick " << pick;
    EXPECT_FALSE(isString(asTable(result)->get("Jump Type")));
    EXPECT_NE(horizons->artist(), excluded) << "pick " << pick;
    Value album = db()->FetchByKey("ALBUM", "ALBUM A_ID", makeInt(horizons->album()));
    EXPECT_EQ(intOf(album, "P_ID"), horizons->artist()) << "pick " << pick;
    EXPECT_FALSE(horizons->clipPath().empty());
  }
  EXPECT_EQ(app_->mpegAudio()->player(), nullptr);
}

// A clip whose file is not on the disc plays nothing and leaves the dialog working: Escape
// closes it not accepted, and nothing is left playing.
TEST_F(MediaDialogs, AClipWithoutItsFileOpensSilentAndEscapeCloses) {
  Value clip = db()->GetRecord("AUDIO CLIPS", 0);
  ASSERT_TRUE(asTable(clip));
  Value missing = makeTable();
  for (const char* field : {"A_ID", "P_ID", "SONGNAME"}) asTable(missing)->put(field, asTable(clip)->get(field));
  asTable(missing)->put("FILENAME", makeString("no-such-excerpt"));
  key(27);
  Value result = runDialog(makeString("NowPlayDlg"), missing);
  ASSERT_TRUE(asTable(result));
  EXPECT_FALSE(isTrue(asTable(result)->get("Accepted")));
  EXPECT_FALSE(app_->mpegAudio()->isPlaying());
}

TEST(MovieFileName, TakesTheDiscsVideoExtension) {
  struct Case {
    const char* name;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"intro.mpg", "avi", "intro.avi"},
      {"clip-1.MPG", "mpg", "clip-1.MPG"},  // the same extension in another case stays
      {"clip-1", "mpg", "clip-1.mpg"},
      {"take.two.avi", "mpg", "take.two.mpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(movieFileName(c.name, c.extension), c.expected) << c.name;
}

// With "Full Window Video" on, a clip plays on the movie screen over the whole media area; a key
// ends it and goes back to the screen it came from, leaving no movie screen in the history.
TEST_F(MediaDialogs, FullWindowVideoPlaysOnTheMovieScreenAndAKeyGoesBack) {
  Value data = makeTable();
  asTable(data)->put("P_ID", makeInt(1));
  goToForm(makeString("BandForm"), data);
  asTable(app_->SystemOptions())->put("Full Window Video", makeBool(true));
  PlayMovie("clip-1", kivNil, kivNil);
  auto* form = dynamic_cast<MovieForm*>(currentFormObject());
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->movie().type(), KIV_MOVIE_TYPE);
  auto* movie = form->movie().as<kivMovieObject>();
  EXPECT_TRUE(movie->isFullWindow());
  EXPECT_TRUE(movie->isPlaying());
  Value keep = form->movie();
  form->keyDown('x', 0);
  EXPECT_FALSE(movie->isPlaying());
  ASSERT_NE(currentFormObject(), nullptr);
  EXPECT_EQ(stringView(currentFormObject()->className()), "BandForm");
  EXPECT_FALSE(canGoForward());
}

// The introduction: the movie screen goes on to the named screen with the data it was given
// and "Came From MovieForm".
TEST_F(MediaDialogs, AMovieWithANextScreenGoesThereWithItsData) {
  Value arrival = makeTable();
  asTable(arrival)->put("Play Audio Tutorial", makeBool(false));
  PlayMovie("intro", makeString("TocForm"), arrival);
  auto* form = dynamic_cast<MovieForm*>(currentFormObject());
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->movie().as<kivMovieObject>()->isFullWindow());
  form->mouseDown(10, 10, 0, 1);
  ASSERT_NE(currentFormObject(), nullptr);
  EXPECT_EQ(stringView(currentFormObject()->className()), "TocForm");
  EXPECT_TRUE(isTrue(asTable(arrival)->get("Came From MovieForm")));
}

// A clip that is not on the disc is named to the user, and the movie screen goes on to its next
// screen by itself instead of waiting on a dark screen for a key.
TEST_F(MediaDialogs, AMissingClipGoesOnToTheNextScreenByItself) {
  PlayMovie("no-such-clip", makeString("TocForm"), makeTable());
  auto* form = dynamic_cast<MovieForm*>(currentFormObject());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->movie().isNil());
  kivEvent notice = nextEvent(KIV_EVENT_PAIR, 0);
  ASSERT_EQ(notice.kind, KIV_EVENT_PAIR);
  app_->dispatchEvent(notice);
  ASSERT_NE(currentFormObject(), nullptr);
  EXPECT_EQ(stringView(currentFormObject()->className()), "TocForm");
}

}  // namespace

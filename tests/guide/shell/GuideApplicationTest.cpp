/*
 * Tests the guide application shell on top of ShellFixture, which supplies app_, path(), write(),
 * settings(), writeDisc() and errors_. The globals file loads a missing file as an empty table. It
 * renames a damaged file to a numbered ".damaged-N" sibling and reports this in a notice. Saving
 * leaves only the one file. The application looks up options, preferences and table entries, works
 * out resource and media paths, and registers forms when it initialises. Other tests cover JPEG
 * backgrounds, screen grabs written as bitmaps, and GlobalsSaver, which writes the remembered
 * state only when it has changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "framework/forms/FormObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/object/Encoding.h"
#include "framework/object/List.h"
#include "framework/object/Reference.h"
#include "guide/app/GuideStartup.h"
#include "guide/shell/FormTable.h"
#include "guide/shell/GlobalsFile.h"
#include "guide/shell/GlobalsSaver.h"
#include "guide/shell/GuideForm.h"
#include "guide/shell/GuideKeys.h"
#include "guide/shell/ScreenGrab.h"
#include "tests/guide/shell/ShellFixture.h"

namespace fs = std::filesystem;
using namespace guidekey;

namespace {

// Returns the file's exact bytes, including binary ones, so a test can compare a file's contents
// byte for byte.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// --- The globals file -------------------------------------------------------------------------

class Globals : public ShellFixture {};

// Nothing was lost, so there is no notice. The result is still a usable table, not nil.
TEST_F(Globals, AMissingFileGivesEmptyGlobalsWithoutANotice) {
  GlobalsFile::Loaded loaded = GlobalsFile(path("none/globals.kiv")).load();
  ASSERT_NE(asTable(loaded.globals), nullptr);
  EXPECT_EQ(asTable(loaded.globals)->count(), 0);
  EXPECT_EQ(loaded.notice, "");
}

TEST_F(Globals, ADamagedFileIsKeptAsideAndTheRunStartsAfreshSayingSo) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Three kinds of damage: bytes that do not decode, a value that decodes but is not a table, and
  // an empty file. Each must be handled as damaged.
  const Case cases[] = {
      {"garbage", std::string("\x07\xff\xff\xff\x7f garbage", 13)},
      {"a value that is not a table", encodeToBytes(makeInt(42))},
      {"an empty file", std::string()},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own directory, so each kept copy is the first one there and takes the
    // suffix "-1".
    const std::string file = path("g" + std::to_string(n++) + "/globals.kiv");
    // write() takes a path relative to the fixture's dir_, but path() returns the full path, so
    // the full path is made relative again.
    write(fs::path(file).lexically_relative(dir_).string(), c.bytes);
    GlobalsFile::Loaded loaded = GlobalsFile(file).load();
    ASSERT_NE(asTable(loaded.globals), nullptr) << c.what;
    EXPECT_EQ(asTable(loaded.globals)->count(), 0) << c.what;
    EXPECT_NE(loaded.notice.find(file + ".damaged-1"), std::string::npos) << c.what << ": " << loaded.notice;
    // Nothing is lost: the damaged bytes are still there under the new name.
    EXPECT_EQ(readBytes(file + ".damaged-1"), c.bytes) << c.what;
    // The damaged file is renamed, not copied, so the next save starts from nothing.
    EXPECT_FALSE(fs::exists(file)) << c.what;
  }
  // A second damaged file does not replace the first one kept.
  write("g0/globals.kiv", "again");
  // g0 already holds "globals.kiv.damaged-1", so this load must choose "-2".
  GlobalsFile(path("g0/globals.kiv")).load();
  EXPECT_EQ(readBytes(path("g0/globals.kiv.damaged-2")), "again");
  // Damage is reported only in the notice. errors_.take() returns "(no error)" when nothing was
  // recorded.
  EXPECT_EQ(errors_.take(), "(no error)");
}

TEST_F(Globals, SavedGlobalsComeBackAndLeaveNoTemporaryFile) {
  // Both system options and a shopping list, so a nested table and a list must survive the round
  // trip.
  Value globals = table(R"((table ("System Options" (table ("MPEG Audio Quality" 2))) ("Shopping List" (list 1 2 3))))");
  GlobalsFile file(path("data/orvell/globals.kiv"));
  ASSERT_TRUE(file.save(globals));
  GlobalsFile::Loaded loaded = file.load();
  EXPECT_EQ(loaded.notice, "");
  // The loaded globals are a different object, so the two are compared by their text form.
  EXPECT_EQ(stringView(valueToText(loaded.globals, true)), stringView(valueToText(globals, true)));
  int files = 0;
  // A single entry in the directory means save left no temporary or extra file next to
  // globals.kiv.
  for (const auto& entry : fs::directory_iterator(path("data/orvell"))) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(Globals, TheApplicationTellsOnceWhenItsGlobalsWereDamaged) {
  write("data/globals.kiv", "not globals");
  // LoadGlobals goes through the same damage handling, so the application starts with empty
  // globals.
  app_.LoadGlobals();
  EXPECT_EQ(asTable(app_.globals())->count(), 0);
  EXPECT_TRUE(fs::exists(path("data/globals.kiv.damaged-1")));
  // Saving writes a good file in place of the damaged one.
  asTable(app_.SystemOptions())->put(kPlayAudioTutorial, makeBool(false));
  ASSERT_TRUE(app_.SaveGlobals());
  app_.LoadGlobals();
  // Loading again reads the file SaveGlobals wrote. The flag is false only if the saved option
  // really replaced the damaged file.
  EXPECT_FALSE(app_.optionFlag(kPlayAudioTutorial));
}

// --- Options, preferences and paths -------------------------------------------------------------

class Application : public ShellFixture {};

TEST_F(Application, SystemOptionsAreMadeWithTheirDefaultsAndKeepWhatIsThere) {
  // The stored options hold only two keys, so SystemOptions must add the rest.
  app_.globals() = table(R"((table ("System Options" (table ("Play Audio Tutorial" false) ("MPEG Audio Quality" 1)))))");
  Value options = app_.SystemOptions();
  EXPECT_FALSE(app_.optionFlag(kPlayAudioTutorial));
  EXPECT_EQ(app_.optionInt(kMpegAudioQuality), 1);
  // Keys an older file lacks take their defaults.
  EXPECT_TRUE(app_.optionFlag(kShowProgramExitDialog));
  EXPECT_TRUE(app_.optionFlag(kShowThisDayInMusic));
  EXPECT_FALSE(app_.optionFlag(kFullWindowVideo));
  EXPECT_FALSE(app_.optionFlag(kMpegUseFloatingPoint));
  // The table is the globals' own, so changes to it are saved.
  EXPECT_EQ(get(app_.globals(), kSystemOptions).as<kivObject>(), options.as<kivObject>());

  // With empty globals every option takes its default: audio quality 4 and the tutorial on.
  app_.globals() = table("(table)");
  app_.SystemOptions();
  EXPECT_EQ(app_.optionInt(kMpegAudioQuality), 4);
  EXPECT_TRUE(app_.optionFlag(kPlayAudioTutorial));
}

TEST_F(Application, AppPrefsWinOverTheSettingsFile) {
  // The disc's table names HelpPath and ShowIntro. The settings name the same two and also
  // URLHomePage.
  writeDisc(R"((table ("AppPrefs" (table ("HelpPath" "/from/apptable") ("ShowIntro" false)))))");
  settings("HelpPath=/from/settings\nShowIntro=true\nURLHomePage=http://example.test/");
  app_.RegisterNamedTable("orvell", kAppTable);
  EXPECT_EQ(stringView(app_.AppPref(kHelpPath)), "/from/apptable");
  EXPECT_FALSE(app_.AppFlag(kShowIntro, true));
  // What AppPrefs does not name comes from the settings.
  EXPECT_EQ(stringView(app_.AppPref(kUrlHomePage)), "http://example.test/");
  // AppPrefOr returns its fallback when neither the disc's AppPrefs nor the settings name the key.
  EXPECT_EQ(stringView(app_.AppPrefOr("NoSuchPreference", makeString("fallback"))), "fallback");
}

TEST_F(Application, TheApplicationTableAnswersByKeyAndTheCurrentFormMayOverrideIt) {
  writeDisc(R"((table ("Greeting" "Hello") ("Farewell" "Goodbye")))");
  app_.RegisterNamedTable("orvell", kAppTable);
  EXPECT_EQ(stringView(app_.AppTableEntry("Greeting")), "Hello");
  EXPECT_TRUE(app_.AppTableEntry("Missing").isNil());
  // A key that is not a string finds nothing and gives nil rather than an error.
  EXPECT_TRUE(app_.AppTableEntry(makeInt(3)).isNil());
  Value form = makeForm(table(R"((table ("Greeting" "Hi there")))"));
  // While a form is current, its table entries shadow the application table's, and keys the form
  // lacks fall through to it.
  app_.currentForm = form;
  EXPECT_EQ(stringView(app_.AppTableEntry("Greeting")), "Hi there");
  EXPECT_EQ(stringView(app_.AppTableEntry("Farewell")), "Goodbye");
  EXPECT_EQ(errors_.take(), "(no error)");
}

TEST_F(Application, ResourceFilesAreTextOrCompiledAndFullInstallReadsThemFromTheProgramDirectory) {
  app_.executableDirectory = path("program");
  settings("UseCompiledResources=false");
  // Without compiled resources the name is just the ".tbl" file name, with no directory.
  EXPECT_EQ(app_.resourceFile("album"), "album.tbl");
  // The settings text is cleared so the next settings() call replaces these settings instead of
  // adding to them.
  settingsText_.clear();
  writeDisc();
  write("disc/media/toc.kiv", "");
  settings("UseCompiledResources=true\nFullInstall=true\nMediaPath=media");
  app_.initialize();
  // With FullInstall, the resource path is the program directory joined with MediaPath, and
  // compiled files use ".kiv".
  EXPECT_EQ(getTextSetting(kResourcePath, ""), path("program") + "/media");
  EXPECT_EQ(app_.resourceFile("album"), path("program") + "/media/album.kiv");
  // The form is registered under its class with a reference to that file.
  kivFormObject* album = asFormObject(forms::findResourceQuietly("AlbumForm"));
  EXPECT_NE(album, nullptr);
}

TEST_F(Application, TheVideoDirectoryIsTheRelativeMoviesWithoutADisc) {
  // With no SourceDisk the video directory is the relative "movies". With a disc, video and audio
  // sit under "<disc>/media".
  EXPECT_EQ(app_.VideoPath(), "movies");
  settings("SourceDisk=/cdrom");
  EXPECT_EQ(app_.VideoPath(), "/cdrom/media/movies");
  EXPECT_EQ(app_.AudioPath(), "/cdrom/media/audio");
  // Under "Debug" a preference may point elsewhere.
  settings("Debug=true\nVideoPath=/elsewhere");
  EXPECT_EQ(app_.VideoPath(), "/elsewhere");
}

TEST_F(Application, InitialiseRegistersTheFormTableAndTellsWhatIsOnTheDisc) {
  writeDisc();
  // An empty sysopts.tbl on the disc is what makes the system options dialog available below.
  write("disc/sysopts.tbl", "(table)");
  app_.initialize();
  EXPECT_FALSE(app_.startAbandoned());
  ASSERT_NE(asTable(forms::findResourceQuietly(kAppTable)), nullptr);
  for (const FormTableRow& row : formTable()) {
    EXPECT_NE(asFormObject(forms::findResourceQuietly(row.className)), nullptr) << row.className;
  }
  // A screen is available only when its form is registered and its resource is on the disc.
  EXPECT_TRUE(app_.screenAvailable(kTocForm));
  EXPECT_TRUE(app_.screenAvailable(kSystemOptionsDlg));
  // Registered, but its resource is not on the disc.
  EXPECT_FALSE(app_.screenAvailable(kExitDlg));
  // On the disc's table, but no class of this program builds it yet.
  EXPECT_FALSE(app_.screenAvailable(kAlbumForm));
  EXPECT_FALSE(app_.screenAvailable("NoSuchForm"));
  // After initialise, the clip and video extensions are "mpg" and "avi".
  EXPECT_EQ(stringView(getSetting(kAudioClipExtension)), "mpg");
  EXPECT_EQ(stringView(getSetting(kVideoExtension)), "avi");
}

TEST_F(Application, AMissingDiscEndsTheStartWhenThePromptGivesUp) {
  // SourceDisk points to a directory that does not exist, so the disc prompt gives up.
  settings("SourceDisk=" + path("nothing-here"));
  app_.initialize();
  EXPECT_TRUE(app_.startAbandoned());
  EXPECT_TRUE(quitFlag());
  // quitFlag() is reset so later tests do not start with the program already quitting.
  quitFlag() = false;
}

TEST_F(Application, WithoutTheExitQuestionTheProgramMayEndAtOnce) {
  app_.globals() = table(R"((table ("System Options" (table ("Show Program Exit Dialog" false)))))");
  // With "Show Program Exit Dialog" false, ConfirmExit returns true without asking, and no error
  // is recorded.
  EXPECT_TRUE(app_.ConfirmExit());
  EXPECT_EQ(errors_.take(), "(no error)");
}

TEST_F(Application, TheSystemMenuOffersPrintDisabledOnScreensThatCannotPrint) {
  writeDisc();
  // Only the history dialog's resource is written, so History is the one screen that stays
  // enabled.
  write("disc/histdlg.tbl", "(table)");
  app_.initialize();
  GuideForm form(makeTable());
  Value disabled = form.disabledSelections();
  std::vector<std::string> names;
  // Collects the names in the disabled-selection list so each can be looked up by name.
  for (KIVINT i = 0; i < asList(disabled)->count(); ++i) names.emplace_back(stringView(asList(disabled)->get(i)));
  EXPECT_NE(std::find(names.begin(), names.end(), "Print"), names.end());
  // The screens not on this disc are withheld; the history dialog is there.
  EXPECT_NE(std::find(names.begin(), names.end(), "Albums"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Options"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "History"), names.end());
}

// A JPEG background is drawn over its palette image and the screen, captured, replaces it; a
// JPEG background without a palette image is an error the form names.
TEST_F(Application, AJpegBackgroundIsDrawnOverItsPaletteImageAndKeptAsOnePicture) {
  writeDisc();
  fs::copy_file(ORVELL_SHELL_FIXTURES "/blue.jpg", path("disc/blue.jpg"));
  // The palette image is a solid 640x480 colour, so any pixel the JPEG does not cover shows that
  // colour.
  ASSERT_TRUE(writeScreenGrab(gfx::Surface::create(640, 480, 0xcc2020), path("disc/palette.bmp")));
  app_.initialize();
  // Builds a form with blue.jpg as its background at origin (100, 50). The palette argument is
  // either a "Palette Image" entry or empty.
  auto openWith = [&](const std::string& palette) {
    Value form = makeForm(table(R"((table ("Class" "GuideForm") ("Resource Table" (table ("Background Image" "blue.jpg")
        ("Origin X" 100) ("Origin Y" 50) )" + palette + R"( ("Control List" (list))))))"));
    asFormObject(form)->open(kivNil);
    return form;
  };
  // The test's disc has no cursors: only the palette's message matters here.
  auto paletteErrors = [&] {
    std::vector<std::string> found;
    for (const std::string& m : errors_.messages) {
      if (m.find("Palette") != std::string::npos) found.push_back(m);
    }
    errors_.messages.clear();
    return found;
  };
  Value form = openWith(R"(("Palette Image" "palette.bmp"))");
  EXPECT_TRUE(paletteErrors().empty());
  // After opening, the form's background property holds the captured screen as an image of kind
  // "context", not the JPEG.
  kivImageObject* captured = asImage(forms::imageOf(asFormObject(form)->getProperty(makeString(kBackgroundImage))));
  ASSERT_NE(captured, nullptr);
  EXPECT_STREQ(captured->kind(), "context");
  ASSERT_NE(captured->pixels(), nullptr);
  EXPECT_EQ(captured->width(), 640);
  // The palette image shows around the picture, the picture at the form's origin.
  EXPECT_EQ(captured->pixels()->pixel(5, 5) & 0xffffff, 0xcc2020u);
  // (130, 70) is 30 by 20 pixels into the picture. There the red channel must be low and the blue
  // channel high, unlike the red palette.
  const gfx::Pixel inside = captured->pixels()->pixel(130, 70) & 0xffffff;
  EXPECT_LT(inside >> 16, 0x50u);
  EXPECT_GT(inside & 0xff, 0x80u);
  asFormObject(form)->close();

  Value bare = openWith("");
  // Without a palette image the form reports exactly one palette error, with this text.
  EXPECT_EQ(paletteErrors(), std::vector<std::string>{"No Palette Image for JPG Background"});
  asFormObject(bare)->close();
}

TEST_F(Application, AScreenGrabIsABitmapOfTheScreen) {
  gfx::Surface screen = gfx::Surface::create(3, 2, 0x123456);
  ASSERT_TRUE(writeScreenGrab(screen, path("grab0.bmp")));
  const std::string bytes = readBytes(path("grab0.bmp"));
  // A 54-byte header, then 2 rows. Each row holds 3 pixels of 3 bytes, 9 bytes, padded to 12.
  ASSERT_EQ(bytes.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  // Offsets 18 and 22 are the low bytes of the bitmap's width and height fields: 3 and 2.
  EXPECT_EQ(static_cast<unsigned char>(bytes[18]), 3);
  EXPECT_EQ(static_cast<unsigned char>(bytes[22]), 2);
  // Pixels are stored blue, green, red, so 0x123456 is written as 0x56, 0x34, 0x12 from offset 54.
  EXPECT_EQ(static_cast<unsigned char>(bytes[54]), 0x56);  // blue first
  EXPECT_EQ(static_cast<unsigned char>(bytes[56]), 0x12);
}

}  // namespace

namespace {

TEST_F(Application, TheWindowComesBackFullScreenWhenItWasLeftSo) {
  writeDisc();
  settings("ShowIntro=false");
  app_.initialize();
  // Going full screen before shutdown lets shutdown record the window state in the globals file.
  platform_->window()->setFullScreen(true);
  app_.shutdown();
  GlobalsFile::Loaded saved = GlobalsFile(path("data/globals.kiv")).load();
  EXPECT_TRUE(isTrue(get(saved.globals, kWindowFullScreen)));

  platform_->window()->setFullScreen(false);
  // A second application, set up with the first one's environment and resources, reads the saved
  // globals. Initialising it must put the window back to full screen.
  GuideApplication next(kivNil, nullptr, guideServices());
  install(next);
  next.setGlobalsPath(path("data/globals.kiv"));
  next.environment = app_.environment;
  next.resources = app_.resources;
  next.LoadGlobals();
  next.initialize();
  EXPECT_TRUE(platform_->window()->isFullScreen());
  // The resources are cleared so the second application no longer holds the first one's resources.
  next.resources = kivNil;
}

}  // namespace

namespace {

// --- The remembered state, written as it changes ------------------------------------------------

TEST_F(Globals, TheSaverWritesTheLastBytesHandedOverAndSaysWhenItCannot) {
  const std::string file = path("saver/globals.kiv");
  {
    // The inner scope ends the saver, so the check after it shows what destruction writes.
    GlobalsSaver saver{GlobalsFile(file)};
    for (int i = 0; i < 20; ++i) saver.submit("state " + std::to_string(i));
    ASSERT_TRUE(saver.flush());
    EXPECT_EQ(readBytes(file), "state 19");
    // 20 submissions may be merged into fewer writes, but at least one write happens, and the file
    // holds only the last submission.
    EXPECT_GE(saver.writes(), 1);
    EXPECT_LE(saver.writes(), 20);
    // What is handed over just before the end is still written.
    saver.submit("at the end");
  }
  EXPECT_EQ(readBytes(file), "at the end");

  write("blocker", "a file where the directory should be");
  // "blocker" is a file, so the directory for globals.kiv cannot be made.
  GlobalsSaver blocked{GlobalsFile(path("blocker/globals.kiv"))};
  blocked.submit("lost");
  const platform::Status written = blocked.flush();
  ASSERT_FALSE(written);
  // The failed flush returns an error that names the file it could not write.
  EXPECT_NE(written.error().find("blocker/globals.kiv"), std::string::npos) << written.error();
}

TEST_F(Application, TheRememberedStateIsWrittenWhenItChangesAndOnlyThen) {
  writeDisc();
  settings("ShowIntro=false");
  app_.initialize();
  const std::string file = path("data/globals.kiv");
  // The defaults filled in and the window as it opened are no change.
  platform::Result<int> writes = app_.writeRememberedStateNow();
  ASSERT_TRUE(writes) << writes.error();
  EXPECT_EQ(*writes, 0);
  EXPECT_FALSE(fs::exists(file));

  // Changes made together are one write, with no exit.
  app_.toggleMute();
  // Muting, five volume steps and going full screen all happen before one call, so they are saved
  // in a single write. The saved volume ends at 50.
  for (int i = 0; i < 5; ++i) app_.stepVolume(-GuideApplication::kVolumeStep);
  platform_->window()->setFullScreen(true);
  writes = app_.writeRememberedStateNow();
  ASSERT_TRUE(writes) << writes.error();
  EXPECT_EQ(*writes, 1);
  GlobalsFile::Loaded saved = GlobalsFile(file).load();
  EXPECT_TRUE(isTrue(get(get(saved.globals, kSystemOptions), kSoundMuted)));
  EXPECT_EQ(get(get(saved.globals, kSystemOptions), kSoundVolume).asInt(), 50);
  EXPECT_TRUE(isTrue(get(saved.globals, kWindowFullScreen)));

  // Nothing new: nothing written.
  writes = app_.writeRememberedStateNow();
  ASSERT_TRUE(writes);
  EXPECT_EQ(*writes, 1);
  // A shopping list changed in place is a change too.
  asTable(app_.globals())->put("Shopping List", table("(list 7 8)"));
  writes = app_.writeRememberedStateNow();
  ASSERT_TRUE(writes);
  EXPECT_EQ(*writes, 2);
  const Value list = get(GlobalsFile(file).load().globals, "Shopping List");
  ASSERT_NE(asList(list), nullptr);
  ASSERT_EQ(asList(list)->count(), 2);
  // The reloaded list has two items, the second being 8, so the new list was written.
  EXPECT_EQ(asList(list)->get(1).asInt(), 8);
  // The window goes back to windowed before shutdown.
  platform_->window()->setFullScreen(false);
  app_.shutdown();
}

}  // namespace

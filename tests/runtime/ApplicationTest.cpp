/*
 * Exercises the application's settings, its run loop and event loop, path joining and the desktop
 * helpers against the runtime the fixture installs. Settings tests write registry and ini files,
 * call loadSettings, then read merged values through the free accessors. Loop tests drive run,
 * nextEvent and postEvent, and the clock moves by exactly the waits asked for. TestApp logs each
 * lifecycle call and key code so their order can be checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/DesktopServices.h"
#include "framework/runtime/Navigation.h"
#include "framework/runtime/Runtime.h"
#include "tests/runtime/RuntimeFixture.h"
#include "tests/support/ErrorRecorder.h"

namespace {

class TestApp : public kivApplication {
 public:
  std::string shortName() const override { return "Orvell"; }
  std::string productTitle() const override { return "Orvella"; }
  void initialize() override { calls.push_back("initialize"); }
  void start() override {
    calls.push_back("start");
    kivApplication::start();
  }
  void shutdown() override { calls.push_back("shutdown"); }
  void key(KIVINT code, KIVINT flags) override { keys.push_back(code); }
  std::vector<std::string> calls;
  std::vector<KIVINT> keys;
};

using Settings = RuntimeFixture;

TEST_F(Settings, PrecedenceOfDefaultsRegistryAndSettingsFiles) {
  TestApp app;
  install(app);
  putDefault("Default", makeString("default"));
  putDefault("Overridden", makeString("default"));
  // Layers, lowest first: putDefault, the registry's Preferences, the program's ini, the user's
  // config ini. So Overridden ends "program"; EmptyInFile's empty program value leaves "registry";
  // ByUser becomes "user" though its section header is lowercase; SourceDisk, never written,
  // copies CDROMPATH; User Name comes from the registry's demographics section.
  write("registry.ini", "[Preferences]\nOverridden=registry\nKept=registry\nEmptyInFile=registry\n"
                        "[Registration\\User Demographics]\nUser Name=Kim\n");
  write("program/Orvell.ini", "[KIVENVIRONMENT]\nOverridden=program\nEmptyInFile=\nCDROMPATH=E:\\\nEventLimit=20\n"
                              "RegistrationFile=yes\nByUser=program\n");
  write("config/Orvell.ini", "[kivenvironment]\nByUser=user\n");
  app.loadSettings();
  struct Case {
    const char* key;
    const char* expected;
  } cases[] = {
      {"Default", "default"},   {"Overridden", "program"}, {"Kept", "registry"},
      {"EmptyInFile", "registry"}, {"CDROMPATH", "E:\\"},  {"SourceDisk", "E:\\"},
      {"ByUser", "user"},       {"User Name", "Kim"},
  };
  for (const Case& c : cases) EXPECT_EQ(stringView(getSetting(c.key)), c.expected) << c.key;
  EXPECT_EQ(getIntSetting("EventLimit", 50), 20);
  // An absent key gives the fallback 50, and "yes" reads as a true flag.
  EXPECT_EQ(getIntSetting("Absent", 50), 50);
  EXPECT_TRUE(getFlagSetting("RegistrationFile", false));
  EXPECT_TRUE(getSetting("Absent").isNil());
}

// A lone SourceDisk also fills CDROMPATH, and the command-line pair, set before loadSettings reads
// it, beats the program file, so both read "/demo".
TEST_F(Settings, SourceDiskFillsCdromPathAndTheCommandLineWins) {
  TestApp app;
  install(app);
  write("program/Orvell.ini", "[KIVENVIRONMENT]\nSourceDisk=/media/disc\n");
  app.settingsSources().commandLine = {{"SourceDisk", "/demo"}};
  app.loadSettings();
  EXPECT_EQ(stringView(getSetting("SourceDisk")), "/demo");
  EXPECT_EQ(stringView(getSetting("CDROMPATH")), "/demo");
}

// With no application installed the getters give nil or the caller's fallback (true here), and
// putSetting has nowhere to store.
TEST_F(Settings, AccessorsWithoutAnApplication) {
  EXPECT_TRUE(getSetting("x").isNil());
  EXPECT_EQ(getIntSetting("EventLimit", 50), 50);
  EXPECT_TRUE(getFlagSetting("x", true));
  putSetting("x", makeInt(1), true);  // nothing to write to; no crash
}

// With false only settingsChanged is marked and changedSettings stays nil; with true the value
// also goes into that table.
TEST_F(Settings, RememberedSettings) {
  TestApp app;
  install(app);
  putSetting("Volume", makeInt(3), false);
  EXPECT_TRUE(app.settingsChanged);
  EXPECT_TRUE(app.changedSettings.isNil());
  putSetting("Volume", makeInt(4), true);
  EXPECT_EQ(kivIntValue(asTable(app.changedSettings)->get("Volume")), 4);
  EXPECT_EQ(getIntSetting("Volume", 0), 4);
}

TEST(Paths, JoiningADirectoryAndAName) {
  EXPECT_EQ(joinDirectory(makeString("/disc"), "art/a.bmp"), "/disc/art/a.bmp");
  EXPECT_EQ(joinDirectory(makeString("/disc"), "/abs/a.bmp"), "/abs/a.bmp");
  EXPECT_EQ(joinDirectory(makeString("/disc"), "\\abs\\a.bmp"), "\\abs\\a.bmp");
  EXPECT_EQ(joinDirectory(makeString("E:"), "C:\\x"), "C:\\x");
  EXPECT_EQ(joinDirectory(kivNil, "a.bmp"), "a.bmp");
  EXPECT_EQ(joinDirectory(makeString(""), "a.bmp"), "a.bmp");
  EXPECT_EQ(joinDirectory(makeString("E:/"), "data"), "E://data");  // the join adds its separator
}

using RunLoop = RuntimeFixture;

// run returns 0 once the queued close request is taken, after initialize, start and shutdown in
// that order; the base start asks the navigation to open "startup.frm".
TEST_F(RunLoop, StartsAfterInitializeAndEndsOnACloseRequest) {
  TestApp app;
  install(app);
  std::vector<std::string> opened;
  // The navigation the forms layer would give the registry, recording what it opens.
  ValueFactoriesLayer factories;
  ClassRegistryLayer classes(factories, {nullptr, nullptr, [&](const Value& name, const Value&) {
                                            opened.emplace_back(stringView(name));
                                          }});
  platform::RawInput close;
  close.kind = platform::InputKind::closeRequest;
  push(close);
  EXPECT_EQ(app.run(), 0);
  EXPECT_EQ(app.calls, (std::vector<std::string>{"initialize", "start", "shutdown"}));
  EXPECT_EQ(opened, std::vector<std::string>{"startup.frm"});
  ASSERT_NE(platform_->headlessWindow(), nullptr);
}

// Five inputs go in but only two codes reach key: F5's 327680 and 115 for the typed lowercase 's',
// not the 'S' key's 83.
TEST_F(RunLoop, KeysReachTheApplicationThroughTheQueue) {
  TestApp app;
  install(app);
  auto key = [&](platform::InputKind kind, std::uint32_t vk, std::uint8_t c) {
    platform::RawInput r;
    r.kind = kind;
    r.virtualKey = vk;
    r.character = c;
    push(r);
  };
  key(platform::InputKind::keyDown, 0x74, 0);  // F5
  key(platform::InputKind::keyUp, 0x74, 0);
  key(platform::InputKind::keyDown, 'S', 0);
  key(platform::InputKind::character, 0, 's');
  key(platform::InputKind::keyUp, 'S', 0);
  platform::RawInput close;
  close.kind = platform::InputKind::closeRequest;
  push(close);
  app.run();
  EXPECT_EQ(app.keys, (std::vector<KIVINT>{327680, 115}));
}

using Loop = RuntimeFixture;

// With nothing queued, nextEvent gives up after exactly 2000 ms and returns KIV_EVENT_NONE stamped
// with that time.
TEST_F(Loop, NextEventTimesOutWithAnEmptyEvent) {
  TestApp app;
  install(app);
  std::uint32_t before = kivNow();
  kivEvent e = nextEvent(KIV_EVENT_BUTTON_DOWN | KIV_EVENT_KEY, 2000);
  EXPECT_EQ(e.kind, KIV_EVENT_NONE);
  EXPECT_EQ(kivNow() - before, 2000u);
  EXPECT_EQ(e.time, kivNow());
}

// The work returns the milliseconds left until due, 750 at first, then posts a pair and returns
// -1; a wait of -1 has no timeout, so only that event ends it.
TEST_F(Loop, IdleWorkWakesAWaitWithoutTimeOut) {
  TestApp app;
  install(app);
  std::uint32_t due = kivNow() + 750;
  int id = eventLoop().addIdleWork([&]() -> int {
    std::uint32_t now = kivNow();
    if (now < due) return static_cast<int>(due - now);
    kivEvent pair;
    pair.kind = KIV_EVENT_PAIR;
    pair.time = now;
    postEvent(pair);
    due = 0xFFFFFFFFu;
    return -1;
  });
  kivEvent e = nextEvent(KIV_EVENT_ANY, -1);
  eventLoop().removeIdleWork(id);
  EXPECT_EQ(e.kind, KIV_EVENT_PAIR);
  EXPECT_GE(e.time, 750u);
}

// The queue is sized from EventLimit when the runtime is built, hence the rebuild; "2" is read as
// a number, and three unmergeable kinds overflow it.
TEST_F(Loop, TheEventLimitSettingSizesTheQueue) {
  TestApp app;
  install(app);
  putSetting("EventLimit", makeString("2"), false);
  runtime_.emplace(*platform_);  // the loop is made anew with the setting
  kivEvent e;
  e.kind = KIV_EVENT_BUTTON_DOWN;
  EXPECT_TRUE(postEvent(e));
  e.kind = KIV_EVENT_KEY_UP;
  EXPECT_TRUE(postEvent(e));
  e.kind = KIV_EVENT_KEY;
  EXPECT_FALSE(postEvent(e));
}

// Even with the one-slot queue full, the quit is the next event taken.
TEST_F(Loop, AQuitRequestEmptiesAFullQueue) {
  TestApp app;
  install(app);
  putSetting("EventLimit", makeInt(1), false);
  runtime_.emplace(*platform_);
  kivEvent e;
  e.kind = KIV_EVENT_KEY;
  postEvent(e);
  requestQuit();
  EXPECT_EQ(nextEvent(KIV_EVENT_ANY, 0).kind, KIV_EVENT_QUIT);
}

TEST_F(Loop, PumpForLetsTheClockRun) {
  TestApp app;
  install(app);
  std::uint32_t before = kivNow();
  pumpFor(300);
  EXPECT_EQ(kivNow() - before, 300u);
}

}  // namespace

namespace {

// Runs of spaces split words, double quotes group one and are dropped, and a semicolon is ordinary
// text; "" gives no words, "\"\"" one empty word.
TEST(DesktopServices, CommandLinesSplitIntoWordsWithoutAShell) {
  EXPECT_EQ(splitCommandLine("xdg-open  \"/tmp/a page.html\" x;rm"),
            (std::vector<std::string>{"xdg-open", "/tmp/a page.html", "x;rm"}));
  EXPECT_EQ(splitCommandLine(""), std::vector<std::string>{});
  EXPECT_EQ(splitCommandLine("\"\""), std::vector<std::string>{""});
}

// changeDirectory returns the directory it left, so the second call restores the working directory
// and returns "/"; an unenterable directory gives nil.
TEST(DesktopServices, ChangeDirectoryGivesThePreviousOne) {
  std::string here = std::filesystem::current_path().string();
  Value previous = changeDirectory(makeString("/"));
  EXPECT_EQ(stringView(previous), here);
  EXPECT_EQ(stringView(changeDirectory(makeString(here))), "/");
  EXPECT_TRUE(changeDirectory(makeString("/no/such/directory")).isNil());
}

}  // namespace
